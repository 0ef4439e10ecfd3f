#pragma once
#include "shell/ipc.hpp"

namespace halvix {

// Every close request of the window is cancelled and handed to the page, which decides.
void handle_close_request(const shell::window_event& event, shell::event_emitter& events);

}  // namespace halvix
