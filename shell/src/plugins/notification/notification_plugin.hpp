#pragma once
#include <memory>

#include "shell/plugin.hpp"

namespace shell::plugins {

// "notification": system notifications through the desktop's org.freedesktop.Notifications service.
std::unique_ptr<plugin> make_notification_plugin();

}  // namespace shell::plugins
