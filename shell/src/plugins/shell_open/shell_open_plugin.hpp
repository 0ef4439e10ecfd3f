#pragma once
#include <memory>

#include "shell/plugin.hpp"

namespace shell::plugins {

// "shell": opens web, mail and telephone addresses in the system's handler, and makes target="_blank"
// links of those schemes go there instead of the webview.
std::unique_ptr<plugin> make_shell_open_plugin();

}  // namespace shell::plugins
