#pragma once
#include <optional>
#include <string>
#include <string_view>

// Text forms of a path's parts. Paths are byte strings; texts are always valid UTF-8.
namespace halvix::audio::text {

// `bytes` with every ill-formed UTF-8 sequence replaced by U+FFFD (one per maximal subpart).
std::string lossy_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);
// Length of the longest well-formed start of `bytes`; and, where that start ends before the end, the length
// of the ill-formed sequence that follows it (which one U+FFFD replaces).
std::size_t valid_utf8_prefix(std::string_view bytes);
std::size_t ill_formed_length(std::string_view bytes);

// Full Unicode lower-casing of UTF-8 text.
std::string to_lower(std::string_view utf8);

// The last component: trailing slashes and "." components ignored; none for "/", "" and "..".
std::optional<std::string_view> file_name(std::string_view path);
// The last component without its final extension; a leading dot alone does not start an extension.
std::optional<std::string_view> file_stem(std::string_view path);
// What follows the last dot of the last component (possibly empty); none without such a dot.
std::optional<std::string_view> extension(std::string_view path);

}  // namespace halvix::audio::text
