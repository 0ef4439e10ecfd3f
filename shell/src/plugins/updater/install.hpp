#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

#include "shell/result.hpp"

namespace shell::updater {

// Replaces `target` with `data` atomically: a temporary file beside it, written and synced, mode 0755,
// renamed over it. On any failure `target` is left as it was and the temporary file is removed.
result<void> install_file(const std::filesystem::path& target, std::span<const std::uint8_t> data);

}  // namespace shell::updater
