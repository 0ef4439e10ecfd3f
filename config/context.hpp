#pragma once
#include "shell/assets.hpp"
#include "shell/config.hpp"

namespace halvix::config {

// The application context the shell runs from, assembled from compiled-in constants.
// Takes the embedded asset table by value; reads no file and no environment value.
shell::app_context build_context(shell::asset_table assets);

// The window icon's raw pixels, decoded from icons/32x32.png when the program was built.
shell::window_icon window_icon();

}  // namespace halvix::config

// Generated from the built page by the asset packer.
shell::asset_table halvix_embedded_assets();
