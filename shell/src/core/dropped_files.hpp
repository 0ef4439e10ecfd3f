#pragma once
// What the page receives of files dropped on the window: pure logic, no GTK.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assets.hpp"

namespace shell::detail {

// One dropped file as the page gets it.
struct dropped_file {
    std::filesystem::path path;
    std::string url;   // asset://localhost/<percent-encoded path>
    std::string name;  // last path component
    std::string type;  // from the extension; empty when unknown
    std::int64_t modified_ms = 0;
};

// asset://localhost/ and the path percent-encoded as encodeURIComponent does.
std::string asset_url_for(const std::filesystem::path& path);

// The content type a dropped file gets from its name; empty when the extension says nothing.
std::string dropped_file_type(std::string_view name, const content_types& app_types);

// What the page may receive of `path`: an absolute path to a regular file (links followed), or nothing.
std::optional<dropped_file> droppable_file(const std::filesystem::path& path, const content_types& app_types);

// The page script's arguments for a drop at (x, y) in page coordinates.
nlohmann::json drop_payload(double x, double y, const std::vector<dropped_file>& files);

}  // namespace shell::detail
