#include "lib/close.hpp"

namespace halvix {

void handle_close_request(const shell::window_event& event, shell::event_emitter& events) {
    if (event.kind() != shell::window_event_kind::close_requested) return;
    event.prevent_close();
    (void)events.emit("frontend-close-requested", nullptr);  // a failed emit still keeps the window open
}

}  // namespace halvix
