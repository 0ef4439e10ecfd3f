#include "state/local_storage.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "core/utf8.hpp"

namespace halvix::state {

namespace fs = std::filesystem;

namespace {

// UTF-16LE, as the webview stores values, to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8_of_utf16le(const unsigned char* bytes, std::size_t size) {
    std::string out;
    out.reserve(size / 2);
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(bytes[2 * i] | (static_cast<std::uint32_t>(bytes[2 * i + 1]) << 8));
    };
    const std::size_t units = size / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        core::append_utf8(out, cp);
    }
    return out;
}

void read_file(const fs::path& file, std::string_view prefix, entries& out) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM ItemTable", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (!key || std::string_view(key).rfind(prefix, 0) != 0) continue;
            const auto* value = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 1));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1));
            out.insert_or_assign(key, value ? utf8_of_utf16le(value, size) : std::string());
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace

entries read_local_storage(const fs::path& webview_dir, std::string_view prefix) {
    entries out;
    std::error_code ec;
    for (auto it =
             fs::recursive_directory_iterator(webview_dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::end(it); it.increment(ec)) {
        const auto name = it->path().filename().string();
        const bool storage = name == "localstorage.sqlite3" || it->path().extension() == ".localstorage";
        if (storage && it->is_regular_file(ec)) read_file(it->path(), prefix, out);
    }
    return out;
}

}  // namespace halvix::state
