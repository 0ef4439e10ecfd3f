#pragma once
#include <cstddef>
#include <string>

namespace halvix::core {

// Standard alphabet (RFC 4648 section 4), padded with "=".

constexpr std::size_t base64_size(std::size_t size) {
    return (size + 2) / 3 * 4;
}

// Writes base64_size(size) characters at `out`.
void encode_base64(const unsigned char* data, std::size_t size, char* out);

// Appends the encoding to `out`.
void append_base64(const unsigned char* data, std::size_t size, std::string& out);

}  // namespace halvix::core
