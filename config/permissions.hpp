#pragma once
#include "shell/permissions.hpp"

namespace halvix::config {

// The compiled allow-list: every module and plugin command the window `main` may call from the app's
// own pages, with the file-system scopes. Denies nothing; the app's own commands are not in it.
shell::permission_data permission_grants();

}  // namespace halvix::config
