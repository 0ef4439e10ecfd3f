#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace shell::detail {

// The one byte range a request asks for, clamped to the file.
struct byte_range {
    enum class kind { whole, part, unsatisfiable } type = kind::whole;
    std::uint64_t first = 0;
    std::uint64_t length = 0;
};

// A Range header ("bytes=a-b", "bytes=a-", "bytes=-n") against a file of `size` bytes. Headers that
// are not understood, and lists of several ranges, give the whole file.
byte_range parse_byte_range(std::string_view header, std::uint64_t size);

// The absolute path an asset URL (asset://localhost/<percent-encoded path>) names; empty when it names
// none (another host, a bad escape, an escaped NUL, a relative path).
std::string asset_url_path(std::string_view uri);

}  // namespace shell::detail
