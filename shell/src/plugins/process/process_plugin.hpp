#pragma once
#include <memory>

#include "shell/plugin.hpp"

namespace shell::plugins {

// "process": `restart` starts the program again and ends this copy; `exit` ends with a code.
std::unique_ptr<plugin> make_process_plugin();

}  // namespace shell::plugins
