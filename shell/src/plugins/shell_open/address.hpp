#pragma once
#include <string_view>

#include "shell/result.hpp"

namespace shell::plugins {

// Whether an address may be handed to the system's handler: only web, mail and telephone addresses.
// Anything else, file: included, is refused with a text that says why.
result<void> check_openable_address(std::string_view address);

}  // namespace shell::plugins
