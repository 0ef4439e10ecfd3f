/*
 * Turns a dropped path into what the page is told about it. droppable_file filters the path and
 * fills in URL, name, type and time, and drop_payload packs the accepted files with the drop
 * position as JSON.
 */
#include "dropped_files.hpp"

#include <sys/stat.h>

#include "shell/assets.hpp"
#include "shell/path_text.hpp"

namespace shell::detail {

std::string asset_url_for(const std::filesystem::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "asset://localhost/";
    for (unsigned char c : path.native()) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

std::string dropped_file_type(std::string_view name, const content_types& app_types) {
    auto type = mime_type_for(name, app_types);
    // The fallback type counts as unknown, even when the app's own table names it.
    return type == "application/octet-stream" ? std::string() : std::string(type);
}

std::optional<dropped_file> droppable_file(const std::filesystem::path& path,
                                           const content_types& app_types) {
    if (!path.is_absolute()) return std::nullopt;
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; it is simply
    // refused, like a folder.
    if (!std::filesystem::is_regular_file(path, ec) || ec) return std::nullopt;
    dropped_file f;
    f.path = path;
    f.url = asset_url_for(path);
    f.name = path_to_text(path.filename().native());
    f.type = dropped_file_type(f.name, app_types);
    // If the file vanishes in between, the time stays 0. Otherwise 1,700,000,000 s and 123,456,789
    // ns give 1700000000123.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        f.modified_ms = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return f;
}

nlohmann::json drop_payload(double x, double y, const std::vector<dropped_file>& files) {
    // Starting from an explicit array makes an empty list come out as [] and not null.
    auto list = nlohmann::json::array();
    for (const auto& f : files)
        list.push_back({{"url", f.url}, {"name", f.name}, {"type", f.type}, {"lastModified", f.modified_ms}});
    return {{"x", x}, {"y", y}, {"files", std::move(list)}};
}

}  // namespace shell::detail
