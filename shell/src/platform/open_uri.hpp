#pragma once
// Addresses opened in the system's handler (a browser, a mail program).
#include <functional>
#include <string>

#include "shell/result.hpp"

namespace shell::platform {

// Main thread; `done` gets the failure, if any, on the main thread. The address is checked beforehand.
void open_uri(const std::string& uri, std::function<void(result<void>)> done);

}  // namespace shell::platform
