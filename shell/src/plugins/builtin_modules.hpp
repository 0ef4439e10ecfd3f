#pragma once
// Factories of the plugins and built-in modules that live in shell/src/plugins/.
#include <memory>
#include <vector>

#include "shell/plugin.hpp"

namespace shell::plugins {

std::unique_ptr<plugin> make_path_module();
std::unique_ptr<plugin> make_app_module();
// image, menu, tray, webview, resources: granted, but nothing to do here.
std::vector<std::unique_ptr<plugin>> make_unsupported_core_modules();
std::unique_ptr<plugin> make_fs_plugin();
std::unique_ptr<plugin> make_dialog_plugin();
std::unique_ptr<plugin> make_http_plugin();

}  // namespace shell::plugins
