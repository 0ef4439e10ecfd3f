#pragma once
#include <memory>
#include <vector>

#include "shell/plugin.hpp"

namespace shell::detail {

// The shell's own modules (e.g. "path"), registered after the application's plugins.
std::vector<std::unique_ptr<plugin>> builtin_modules();

}  // namespace shell::detail
