/*
 * Checks, repairs, cuts and builds UTF-8 text. sequence_length judges the bytes at one index, and
 * the checking and repairing functions walk a string by adding the lengths it reports. Cutting and
 * appending do not use it, so they depend on the caller passing well-formed text or a code point
 * in range.
 */
#include "core/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace halvix::core {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0; `bad` is the length of the maximal ill-formed subpart.
std::size_t sequence_length(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // A byte that cannot start a sequence counts as one ill-formed byte, so a repair loop moves on
    // by at least one.
    bad = 1;
    if (b0 < 0x80) return 1;
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong two-byte forms, so the range begins at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) return 0;
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
        // Counts the bytes accepted so far: E2 82 41 fails at k = 2 with bad = 2, so the 41 is
        // then read again as a character of its own.
        bad = k + 1;
    }
    return need + 1;
}

}  // namespace

std::size_t valid_utf8_prefix(std::string_view s) {
    std::size_t bad = 0, i = 0;
    while (i < s.size()) {
        // Runs of ASCII (all of a cover's base64 text) are passed eight bytes at a time.
        if (std::uint64_t word; i + 8 <= s.size()) {
            std::memcpy(&word, s.data() + i, 8);
            // The mask tests the top bit of each of the eight bytes, so byte order does not
            // matter.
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
    // sequence_length reads its first byte unchecked, so an empty text must stop here.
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

void truncate_utf8(std::string& text, std::size_t max_chars) {
    // A code point takes at least one byte, so a text this short cannot hold too many.
    if (text.size() <= max_chars) return;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a sequence
        // Compares the count before this character: with max_chars 2, "aéb" is cut at the b, index
        // 3, which keeps "aé".
        if (chars++ == max_chars) {
            text.resize(i);
            return;
        }
    }
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC.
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

}  // namespace halvix::core
