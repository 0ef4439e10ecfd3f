#pragma once
#include <nlohmann/json.hpp>

#include "shell/config.hpp"

namespace halvix::config {

shell::security_config security();
// Per-plugin settings, keyed by plugin name.
nlohmann::json plugin_settings();

}  // namespace halvix::config
