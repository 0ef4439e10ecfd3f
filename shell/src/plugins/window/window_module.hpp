#pragma once
#include <memory>

#include "shell/plugin.hpp"

namespace shell::plugins {

// The shell's built-in "window" module for the window `main`, with the drag-region start script.
std::unique_ptr<plugin> make_window_module();

}  // namespace shell::plugins
