#pragma once
#include "shell/config.hpp"

namespace halvix::config {

shell::identity app_identity();
shell::package_info package();
shell::window_config main_window();

}  // namespace halvix::config
