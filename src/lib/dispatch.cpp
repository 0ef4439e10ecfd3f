#include "lib/dispatch.hpp"

namespace halvix {

std::optional<shell::invoke_response> dispatch_command(const shell::app_handle& app, const shell::invoke_call& call) {
    if (call.name == "force_exit") {
        app.exit(0);
        return shell::invoke_response::never();
    }
    if (call.name == "list_midi_ports") return shell::invoke_response::json_text("[]");
    return std::nullopt;
}

}  // namespace halvix
