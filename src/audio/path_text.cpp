/*
 * Lower-cases Unicode text and cuts names, stems and extensions out of paths. Lower-casing first
 * makes the input valid UTF-8, then decodes, maps and re-encodes one code point at a time. The
 * path functions work on raw bytes and return views into the caller's path, which must outlive
 * them; stem and extension both split what file_name finds at its last dot.
 */
#include "audio/path_text.hpp"

#include <locale.h>
#include <wctype.h>

#include "core/utf8.hpp"

namespace halvix::audio::text {
namespace {

// Length of the sequence that starts with `lead`, in text already known to be UTF-8.
std::size_t sequence_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The lead byte keeps its low bits (0x7F >> len) and each later byte adds six: E2 82 AC gives 0x2,
// then 0x82, then 0x20AC. Nothing is bounds-checked, so the text must be valid UTF-8.
char32_t decode(std::string_view s, std::size_t i, std::size_t len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (len == 1) return b0;
    char32_t cp = b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// glibc's C.UTF-8 carries the Unicode case tables whatever the process locale is.
locale_t unicode_locale() {
    // Created once on first use and kept for the life of the process; null if the system cannot
    // provide it, so callers test it.
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

bool is_cased_letter(char32_t cp) {
    const locale_t loc = unicode_locale();
    if (!loc) return false;
    const auto w = static_cast<wint_t>(cp);
    return towlower_l(w, loc) != w || towupper_l(w, loc) != w;
}

}  // namespace

std::string to_lower(std::string_view utf8) {
    // The unchecked decoding below relies on this repair.
    const std::string s = core::lossy_utf8(utf8);
    const locale_t loc = unicode_locale();
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = sequence_length(static_cast<unsigned char>(s[i]));
        const char32_t cp = decode(s, i, len);
        if (cp < 0x80) {
            out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp);
        } else if (cp == 0x130) {
            out += "i\xCC\x87";  // İ lower-cases to i + combining dot above
        } else if (cp == 0x3A3) {
            // Capital sigma at the end of a word after a cased letter becomes final sigma.
            bool after_letter = i > 0 && !out.empty();
            bool at_end = true;
            if (i + len < s.size()) {
                const std::size_t nlen = sequence_length(static_cast<unsigned char>(s[i + len]));
                at_end = !is_cased_letter(decode(s, i + len, nlen));
            }
            core::append_utf8(out, after_letter && at_end ? 0x3C2 : 0x3C3);
        } else {
            // Without the locale, non-ASCII letters stay as they are.
            core::append_utf8(out,
                              loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc)) : cp);
        }
        i += len;
    }
    return out;
}

std::optional<std::string_view> file_name(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0) {
        while (end > 0 && path[end - 1] == '/') --end;
        std::size_t start = path.rfind('/', end == 0 ? 0 : end - 1);
        start = start == std::string_view::npos ? 0 : start + 1;
        const std::string_view part = path.substr(start, end - start);
        if (part == ".") {
            // Drops the "." and looks again: "a/b/./" ends up at "b".
            end = start;
            continue;
        }
        if (part.empty() || part == "..") return std::nullopt;
        return part;
    }
    return std::nullopt;
}

std::optional<std::string_view> file_stem(std::string_view path) {
    const auto name = file_name(path);
    if (!name) return std::nullopt;
    const std::size_t dot = name->rfind('.');
    // A leading dot belongs to the name: ".mp3" is all stem, while "a.tar.gz" gives "a.tar".
    if (dot == std::string_view::npos || dot == 0) return name;
    return name->substr(0, dot);
}

std::optional<std::string_view> extension(std::string_view path) {
    const auto name = file_name(path);
    if (!name) return std::nullopt;
    const std::size_t dot = name->rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    // "song." gives an empty extension, not none.
    return name->substr(dot + 1);
}

}  // namespace halvix::audio::text
