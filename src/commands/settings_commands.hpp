#pragma once
#include "settings/app_settings.hpp"
#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace halvix::commands {

// The stored record; every field absent when the file is missing, unreadable or damaged.
// Never fails and never changes the file.
settings::AppSettings get_app_settings(const shell::app_handle& app);

// Writes the record in its file form, replacing the old file only once the new one is complete.
shell::result<void> save_app_settings(const shell::app_handle& app, const settings::AppSettings& s);

}  // namespace halvix::commands
