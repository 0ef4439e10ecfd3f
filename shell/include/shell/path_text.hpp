#pragma once
#include <string>
#include <string_view>

// Paths are bytes; the page holds them as Unicode text. A path that is valid UTF-8 is its own text. In any
// other, each byte that is not part of a well-formed sequence is written as U+0000 followed by the
// character of that byte's value (U+0080 to U+00FF). No path holds a NUL, so the text of a path never reads
// back as another path, and every path comes back byte for byte.
namespace shell {

std::string path_to_text(std::string_view path);

// The path a text names: the text itself when it holds no escape. A NUL that starts no escape is kept, so
// such a text names no file and opening it fails.
std::string path_from_text(std::string_view text);

}  // namespace shell
