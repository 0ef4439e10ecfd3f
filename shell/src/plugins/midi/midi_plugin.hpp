#pragma once
#include <memory>

#include "shell/plugin.hpp"

namespace shell::plugins {

// "midi": Web MIDI for the app's pages (WebKitGTK has none) over the ALSA sequencer, or over a test folder
// named by SHELL_TEST_MIDI at start.
std::unique_ptr<plugin> make_midi_plugin();

}  // namespace shell::plugins
