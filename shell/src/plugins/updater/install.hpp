#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

#include "shell/result.hpp"

namespace shell::updater {

// Replaces `target` with `data` atomically: a temporary file beside it, written and synced, mode 0755,
// renamed over it. On any failure `target` is left as it was and the temporary file is removed.
// Whether this user may put files in `dir`. A folder they cannot write (a system package's /usr/bin, a
// read-only mount) belongs to the package manager, which updates what it installed.
bool folder_writable(const std::filesystem::path& dir);

result<void> install_file(const std::filesystem::path& target, std::span<const std::uint8_t> data);

}  // namespace shell::updater
