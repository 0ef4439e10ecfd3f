#include "audio/path_text.hpp"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <cstring>

namespace halvix::audio::text {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0; `bad` is the length of the maximal ill-formed subpart.
std::size_t sequence_length(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    bad = 1;
    if (b0 < 0x80) return 1;
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) return 0;
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
        bad = k + 1;
    }
    return need + 1;
}

char32_t decode(std::string_view s, std::size_t i, std::size_t len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (len == 1) return b0;
    char32_t cp = b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// glibc's C.UTF-8 carries the Unicode case tables whatever the process locale is.
locale_t unicode_locale() {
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

std::size_t valid_utf8_prefix(std::string_view s) {
    std::size_t bad = 0, i = 0;
    while (i < s.size()) {
        // Runs of ASCII (all of a cover's base64 text) are passed eight bytes at a time.
        if (std::uint64_t word; i + 8 <= s.size()) {
            std::memcpy(&word, s.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t len = sequence_length(s, i, bad);
        if (len == 0) break;
        i += len;
    }
    return i;
}

std::size_t ill_formed_length(std::string_view s) {
    if (s.empty()) return 0;
    std::size_t bad = 0;
    return sequence_length(s, 0, bad) == 0 ? bad : 0;
}

bool is_valid_utf8(std::string_view s) {
    return valid_utf8_prefix(s) == s.size();
}

std::string lossy_utf8(std::string_view s) {
    if (is_valid_utf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    std::size_t bad = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = sequence_length(s, i, bad);
        if (len == 0) {
            out += replacement;
            i += bad;
        } else {
            out.append(s.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string to_lower(std::string_view utf8) {
    const std::string s = lossy_utf8(utf8);
    const locale_t loc = unicode_locale();
    std::string out;
    out.reserve(s.size());
    std::size_t bad = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = sequence_length(s, i, bad);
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
                std::size_t next_bad = 0;
                const std::size_t nlen = sequence_length(s, i + len, next_bad);
                at_end = !is_cased_letter(decode(s, i + len, nlen));
            }
            encode(after_letter && at_end ? 0x3C2 : 0x3C3, out);
        } else {
            encode(loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc)) : cp, out);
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
    if (dot == std::string_view::npos || dot == 0) return name;
    return name->substr(0, dot);
}

std::optional<std::string_view> extension(std::string_view path) {
    const auto name = file_name(path);
    if (!name) return std::nullopt;
    const std::size_t dot = name->rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name->substr(dot + 1);
}

}  // namespace halvix::audio::text
