#pragma once
#include <memory>
#include <string_view>

#include "shell/plugin.hpp"
#include "shell/result.hpp"

namespace shell::plugins {

// The shell's built-in "event" module: the page's listen, unlisten, emit and emit_to.
std::unique_ptr<plugin> make_event_module();

// Event names: non-empty, letters, digits, '-', '/', ':' and '_' only.
result<void> check_event_name(std::string_view name);

}  // namespace shell::plugins
