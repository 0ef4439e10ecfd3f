#pragma once
#include <memory>
#include <string_view>

#include "shell/plugin.hpp"

namespace shell::plugins {

// The shell's plugins, each with its defaults; what each may do is limited by the allow-list.
std::unique_ptr<plugin> notification();
std::unique_ptr<plugin> dialog();
std::unique_ptr<plugin> fs();
std::unique_ptr<plugin> shell_open();
std::unique_ptr<plugin> process();
std::unique_ptr<plugin> http();
std::unique_ptr<plugin> updater();
// Web MIDI for the main window's page, over the ALSA sequencer.
std::unique_ptr<plugin> midi();

}  // namespace shell::plugins
