#pragma once
#include <cstdint>
#include <optional>

#include "audio/fd_stream.hpp"

namespace halvix::audio {

struct mpeg_totals {
    long long duration_ns = 0;
    std::uint32_t bitrate = 0;  // kbit/s, the average over the frames
};

// Length and average bitrate of an MPEG audio stream from its frame headers alone, walking from the frame
// at `first` to the end. For streams without a Xing or VBRI header, whose length cannot be told from the
// first frame. None when no frame is found at `first`.
std::optional<mpeg_totals> count_mpeg_frames(fd_stream& stream, long long first);

}  // namespace halvix::audio
