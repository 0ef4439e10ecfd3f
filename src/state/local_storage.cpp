/*
 * Gathers key and value pairs from the webview's SQLite files anywhere below a folder. The walk
 * picks files by name, read_file keeps the rows whose key has the prefix, and each value is
 * converted from UTF-16 before it enters the one shared result. Nothing is reported on failure: a
 * file that cannot be opened or queried adds nothing, and an error in the walk ends it with what
 * was found so far. If two files hold the same key, the one visited later wins.
 */
#include "state/local_storage.hpp"

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "core/utf8.hpp"
#include "state/sqlite.hpp"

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
    // The division rounds down, so an odd last byte is ignored.
    const std::size_t units = size / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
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
    auto db = sqlite::open(file, sqlite::mode::read_only);
    if (!db) return;
    auto s = sqlite::statement::prepare(db->get(), "SELECT key, value FROM ItemTable");
    if (!s) return;
    for (auto row = s->step(); row && *row; row = s->step()) {
        const auto key = s->text(0);
        if (!key || !key->starts_with(prefix)) continue;
        const auto value = s->bytes(1);
        // Key and value are views into SQLite's memory that the next step invalidates, so both are
        // copied here. A NULL value becomes an empty string.
        out.insert_or_assign(
            std::string(*key),
            utf8_of_utf16le(reinterpret_cast<const unsigned char*>(value.data()), value.size()));
    }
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
