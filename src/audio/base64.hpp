#pragma once
#include <cstddef>
#include <string>

namespace halvix::audio {

// Standard alphabet (RFC 4648 section 4), padded with "=", appended to `out`.
void append_base64(const unsigned char* data, std::size_t size, std::string& out);

}  // namespace halvix::audio
