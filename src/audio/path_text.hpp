#pragma once
#include <optional>
#include <string>
#include <string_view>

// Text forms of a path's parts. Paths are byte strings; texts are always valid UTF-8 (core/utf8.hpp).
namespace halvix::audio::text {

// Full Unicode lower-casing of UTF-8 text.
std::string to_lower(std::string_view utf8);

// The last component: trailing slashes and "." components ignored; none for "/", "" and "..".
std::optional<std::string_view> file_name(std::string_view path);
// The last component without its final extension; a leading dot alone does not start an extension.
std::optional<std::string_view> file_stem(std::string_view path);
// What follows the last dot of the last component (possibly empty); none without such a dot.
std::optional<std::string_view> extension(std::string_view path);

}  // namespace halvix::audio::text
