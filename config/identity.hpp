/*
 * Supplies the fixed identity, window and desktop values that build_context collects.
 */
#pragma once
#include "shell/config.hpp"

namespace halvix::config {

shell::identity app_identity();
shell::package_info package();
shell::window_config main_window();
shell::desktop_config desktop_entry();

}  // namespace halvix::config
