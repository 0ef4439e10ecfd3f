#pragma once
#include <optional>

#include "shell/ipc.hpp"

namespace halvix {

// The program's own commands. Answers std::nullopt for a name it does not know.
std::optional<shell::invoke_response> dispatch_command(const shell::app_handle& app,
                                                       const shell::invoke_call& call);

// Where each command runs: "Quit Halvix" never waits behind another command, and a folder scan holds up
// no file read, settings or metadata call.
shell::command_lane command_lane_of(std::string_view name);

}  // namespace halvix
