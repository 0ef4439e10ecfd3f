#pragma once
#include <optional>

#include "shell/ipc.hpp"

namespace halvix {

// The program's own commands. Answers std::nullopt for a name it does not know.
std::optional<shell::invoke_response> dispatch_command(const shell::app_handle& app,
                                                       const shell::invoke_call& call);

}  // namespace halvix
