#pragma once
#include <webkit/webkit.h>

#include "platform/scheme.hpp"

namespace shell::platform::gtk {

// Registers `name` on `context` as a secure, CORS-enabled scheme answered by `handler`.
void register_scheme(WebKitWebContext* context, const std::string& name, scheme_handler handler);

}  // namespace shell::platform::gtk
