#pragma once
// System notifications.
#include <functional>
#include <string>

#include "shell/result.hpp"

namespace shell::platform {

struct notification {
    std::string app_name, icon, title, body;  // valid UTF-8
};

// Shows `note` without asking the user first; `done` gets the failure, if any, on the main thread.
void show_notification(notification note, std::function<void(result<void>)> done);

}  // namespace shell::platform
