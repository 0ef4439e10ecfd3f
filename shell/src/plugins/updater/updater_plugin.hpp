#pragma once
#include <memory>

#include "shell/plugin.hpp"

namespace shell::plugins {

// "updater": check, download, install, download_and_install.
std::unique_ptr<plugin> make_updater_plugin();

}  // namespace shell::plugins
