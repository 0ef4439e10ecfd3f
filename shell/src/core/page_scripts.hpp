#pragma once

// The scripts the shell runs in the app's pages, embedded at build time from shell/page/injected. Each is
// the body of a function: the bridge takes `config` ({global, base, token}); the start scripts take nothing
// and run once the document is interactive (bridge_script.hpp puts them together).
namespace shell::detail::page_scripts {

extern const char bridge[];
extern const char file_drop[];  // file_drop.hpp describes the relay
extern const char drag_region[];
extern const char link_rule[];
extern const char midi[];  // Web MIDI's navigator.requestMIDIAccess over the midi plugin

}  // namespace shell::detail::page_scripts
