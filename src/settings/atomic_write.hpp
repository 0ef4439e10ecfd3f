#pragma once
#include <filesystem>
#include <string_view>

#include "shell/result.hpp"

namespace halvix::settings {

// Replaces the file's content as one step: the data goes to a new file in the same folder, is
// flushed to disk and then renamed over the target, so a crash or a full disk mid-write leaves the
// old file whole. A link at the target is followed, so the file it names is the one replaced.
// Errors are the operating system's text.
shell::result<void> replace_file(const std::filesystem::path& target, std::string_view data);

}  // namespace halvix::settings
