#pragma once
// One running copy per data folder: a name on the session bus, and where there is no bus, a lock.
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

#include "shell/fs.hpp"

namespace shell::detail {

// The application id a copy registers on the session bus: the identifier and a digest of its data folder,
// so copies on other data folders (another HOME, a test's profile) run side by side on one bus.
std::string instance_id(const std::string& identifier, const std::filesystem::path& data_dir);

// Set by a copy that starts its successor (a restart, an update) just before it ends: the new copy waits
// for the data folder instead of refusing to run beside the one that is ending.
inline constexpr const char* k_take_over_variable = "SHELL_TAKE_OVER";

struct lock_failure {
    bool held = false;  // another running copy holds it
    std::string message;
};

// Locks the data folder for the life of the process (the system lets it go when the process ends, however
// it ends). While another process holds it, tries again until `wait` has passed.
std::expected<unique_fd, lock_failure> lock_data_folder(const std::filesystem::path& data_dir,
                                                        std::chrono::milliseconds wait);

}  // namespace shell::detail
