/*
 * Walks the chunk list of a RIFF WAVE file from byte 12 until it meets the sample data. The "fmt "
 * chunk must come first, because its frame size is needed to cut the data to whole frames.
 * open_wav computes its own duration and bitrate from the result when the layout is marked
 * unfinished.
 */
#include "audio/wav_sizes.hpp"

#include <cstring>
#include <string_view>

namespace halvix::audio {
namespace {

// Going through unsigned char avoids sign extension, and widening before the shift keeps the top
// byte out of a signed int.
std::uint32_t le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint16_t le16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

}  // namespace

std::optional<wav_layout> read_wav_layout(fd_stream& stream) {
    const auto length = static_cast<std::uint64_t>(stream.length());
    char header[12];
    if (stream.read_at(0, header, 12) != 12 || std::string_view(header, 4) != "RIFF" ||
        std::string_view(header + 8, 4) != "WAVE")
        return std::nullopt;
    wav_layout layout;
    bool have_format = false;
    // A chunk list is short; a file that claims thousands of chunks before its data is no recording.
    std::uint64_t at = 12;
    // Requiring room for the 8-byte chunk head also keeps length - body below from wrapping.
    for (int chunks = 0; chunks < 1024 && at + 8 <= length; ++chunks) {
        char head[8];
        if (stream.read_at(static_cast<long long>(at), head, 8) != 8) return std::nullopt;
        const std::string_view id(head, 4);
        const std::uint64_t size = le32(head + 4);
        const std::uint64_t body = at + 8;
        if (id == "data") {
            if (!have_format) return std::nullopt;
            const std::uint64_t present = length - body;
            // A size of 0 with nothing after it is a finished, empty recording.
            layout.unfinished = size == 0xFFFFFFFFu || (size == 0 && present > 0) || size > present;
            const std::uint64_t bytes = layout.unfinished ? present : size;
            // Drops a partial last frame: 1003 bytes at 4 per frame give 1000.
            layout.data_bytes = bytes - bytes % layout.block_align;
            return layout;
        }
        if (id == "fmt ") {
            char fmt[16];
            if (size < 16 || stream.read_at(static_cast<long long>(body), fmt, 16) != 16) return std::nullopt;
            layout.sample_rate = le32(fmt + 4);
            layout.block_align = le16(fmt + 12);
            if (layout.sample_rate == 0 || layout.block_align == 0) return std::nullopt;
            have_format = true;
        }
        // Chunks are padded to even length: a body at 20 with size 5 puts the next head at 26. The
        // 64-bit sum can't wrap on a huge 32-bit size.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace halvix::audio
