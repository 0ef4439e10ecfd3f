#pragma once
#include <vector>

#include "shell/permissions.hpp"

namespace halvix::config {

// The compiled allow-list: what the window `main` may call of the shell's modules and plugins.
std::vector<shell::permission_grant> permission_grants();

}  // namespace halvix::config
