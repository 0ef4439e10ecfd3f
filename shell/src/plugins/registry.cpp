#include "builtin_modules.hpp"
#include "empty_plugin.hpp"
#include "shell/plugins.hpp"
#include "updater/updater_plugin.hpp"

namespace shell::plugins {

// Plugins without a body of their own yet answer as empty plugins.
std::unique_ptr<plugin> notification() { return std::make_unique<empty_plugin>("notification"); }
std::unique_ptr<plugin> dialog() { return make_dialog_plugin(); }
std::unique_ptr<plugin> fs() { return make_fs_plugin(); }
std::unique_ptr<plugin> shell_open() { return std::make_unique<empty_plugin>("shell"); }
std::unique_ptr<plugin> process() { return std::make_unique<empty_plugin>("process"); }
std::unique_ptr<plugin> http() { return make_http_plugin(); }
std::unique_ptr<plugin> updater() { return make_updater_plugin(); }

}  // namespace shell::plugins
