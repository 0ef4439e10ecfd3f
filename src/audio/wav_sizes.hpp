#pragma once
#include <cstdint>
#include <optional>

#include "audio/fd_stream.hpp"

namespace halvix::audio {

// The sample data of a RIFF WAVE file as its chunks lay it out.
struct wav_layout {
    std::uint32_t sample_rate = 0;  // Hz
    std::uint32_t block_align = 0;  // bytes per frame, all channels
    std::uint64_t data_bytes = 0;   // whole frames only
    // The data size was never written in: 0 or 0xFFFFFFFF (a recording stopped short) or more than the file
    // holds. The samples then run from the data chunk to the end of the file, as every decoder reads them.
    bool unfinished = false;
};

// Reads the header and the chunks up to the data chunk; none when the file is no RIFF WAVE with a usable
// "fmt " chunk before its data.
std::optional<wav_layout> read_wav_layout(fd_stream& stream);

}  // namespace halvix::audio
