#include "core/base64.hpp"

#include <array>
#include <cstring>

namespace halvix::core {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit group, so three bytes take two look-ups.
constexpr std::array<std::array<char, 2>, 4096> pairs = [] {
    std::array<std::array<char, 2>, 4096> t{};
    for (unsigned v = 0; v < 4096; ++v) t[v] = {alphabet[v >> 6], alphabet[v & 63]};
    return t;
}();

}  // namespace

void encode_base64(const unsigned char* data, std::size_t size, char* p) {
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3, p += 4) {
        const unsigned v = (unsigned{data[i]} << 16) | (unsigned{data[i + 1]} << 8) | data[i + 2];
        std::memcpy(p, pairs[v >> 12].data(), 2);
        std::memcpy(p + 2, pairs[v & 4095].data(), 2);
    }
    if (const std::size_t rest = size - i; rest > 0) {
        unsigned v = unsigned{data[i]} << 16;
        if (rest == 2) v |= unsigned{data[i + 1]} << 8;
        *p++ = alphabet[(v >> 18) & 63];
        *p++ = alphabet[(v >> 12) & 63];
        *p++ = rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        *p++ = '=';
    }
}

void append_base64(const unsigned char* data, std::size_t size, std::string& out) {
    const std::size_t start = out.size();
    const std::size_t total = start + base64_size(size);
    // Every byte is written by the encoder, so the string grows without being filled first.
    out.resize_and_overwrite(total, [&](char* buf, std::size_t) {
        encode_base64(data, size, buf + start);
        return total;
    });
}

}  // namespace halvix::core
