/*
 * Turns paths that may not be UTF-8 into valid UTF-8 text and back. Each byte that breaks validity
 * is written as a NUL followed by the two-byte UTF-8 form of the code point with the same value. A
 * path cannot contain a NUL, so path_from_text can tell these marks from ordinary characters.
 */
#include "shell/path_text.hpp"

#include <glib.h>

namespace shell {

std::string path_to_text(std::string_view path) {
    const char* end = nullptr;
    if (g_utf8_validate(path.data(), static_cast<gssize>(path.size()), &end)) return std::string(path);
    std::string out;
    out.reserve(path.size() + 16);
    while (!path.empty()) {
        g_utf8_validate(path.data(), static_cast<gssize>(path.size()), &end);
        const auto valid = static_cast<std::size_t>(end - path.data());
        out.append(path.substr(0, valid));
        path.remove_prefix(valid);
        if (path.empty()) break;
        // One byte at a time: whatever follows it is looked at afresh.
        const auto byte = static_cast<unsigned char>(path.front());
        out += '\0';
        // Byte 0xE9 becomes 00 C3 A9: 0xC0 | 3, then 0x80 | 0x29.
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
        path.remove_prefix(1);
    }
    return out;
}

std::string path_from_text(std::string_view text) {
    if (text.find('\0') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Past the end the bytes read as 0, which fails the range test, so a NUL without a full
        // mark is copied unchanged.
        const auto lead = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto next = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        // U+0080 to U+00FF: C2 80 to C3 BF.
        if (text[i] == '\0' && (lead == 0xC2 || lead == 0xC3) && next >= 0x80 && next <= 0xBF) {
            // C3 A9 gives (3 << 6) | 0x29, which is 0xE9 again.
            out += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace shell
