#pragma once
#include <memory>

#include "shell/plugin.hpp"

namespace halvix::state {

// The page's stored state as the module "state": `load` answers every key with its value (and a notice
// to show once, or null), `write` queues values (keys[i] with the bytes of v<i>), `clear` removes them
// all. Everything queued is committed before the program ends.
std::unique_ptr<shell::plugin> state_plugin();

}  // namespace halvix::state
