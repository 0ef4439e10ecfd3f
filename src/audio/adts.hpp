#pragma once
#include <cstdint>
#include <optional>

#include "audio/fd_stream.hpp"

namespace halvix::audio {

struct adts_properties {
    long long duration_ns = 0;
    std::uint32_t bitrate = 0;  // kbit/s over the frames found
    std::uint32_t sample_rate = 0;
};

// Duration, bitrate and sample rate of a raw AAC stream in ADTS frames, from the frame headers; a leading
// ID3v2 tag is skipped. None when no run of frames is found.
std::optional<adts_properties> read_adts_properties(fd_stream& stream);

}  // namespace halvix::audio
