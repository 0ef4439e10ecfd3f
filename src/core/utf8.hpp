#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
namespace halvix::core {

bool is_valid_utf8(std::string_view bytes);
// Length of the longest well-formed start of `bytes`; and, where that start ends before the end, the length
// of the ill-formed sequence that follows it (which one U+FFFD replaces).
std::size_t valid_utf8_prefix(std::string_view bytes);
std::size_t ill_formed_length(std::string_view bytes);
// `bytes` with every ill-formed sequence replaced by U+FFFD (one per maximal subpart).
std::string lossy_utf8(std::string_view bytes);
// Cuts valid UTF-8 text to at most `max_chars` code points, never inside a sequence.
void truncate_utf8(std::string& text, std::size_t max_chars);
// Appends the UTF-8 form of one code point (at most U+10FFFF).
void append_utf8(std::string& out, char32_t cp);

}  // namespace halvix::core
