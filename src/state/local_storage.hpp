#pragma once
#include <filesystem>
#include <string_view>

#include "state/values.hpp"

namespace halvix::state {

// The values whose keys begin with `prefix` in the local-storage databases the webview keeps below
// `webview_dir` (SQLite files with an ItemTable of UTF-16 values). Nothing when there are none or they
// cannot be read; they are only ever read.
entries read_local_storage(const std::filesystem::path& webview_dir, std::string_view prefix);

}  // namespace halvix::state
