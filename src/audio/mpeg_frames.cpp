#include "audio/mpeg_frames.hpp"

#include <array>
#include <cmath>

namespace halvix::audio {
namespace {

// kbit/s by bitrate index (1-14); index 0 (free format) and 15 are not taken.
constexpr std::array<std::array<std::uint16_t, 15>, 5> bitrates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 layers II, III
}};
constexpr std::array<std::uint32_t, 3> mpeg1_rates = {44100, 48000, 32000};

struct frame {
    unsigned version;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    unsigned layer;    // 1-3
    std::uint32_t sample_rate;
    std::uint32_t length;  // bytes, header included
    std::uint32_t samples;
    std::uint32_t kbps;

    bool same_stream(const frame& o) const {
        return version == o.version && layer == o.layer && sample_rate == o.sample_rate;
    }
};

std::optional<frame> parse(const unsigned char* b) {
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return std::nullopt;
    frame f{};
    f.version = (b[1] >> 3) & 3;
    const unsigned layer_bits = (b[1] >> 1) & 3;
    const unsigned rate_index = b[2] >> 4, freq_index = (b[2] >> 2) & 3, padding = (b[2] >> 1) & 1;
    if (f.version == 1 || layer_bits == 0 || rate_index == 0 || rate_index == 15 || freq_index == 3)
        return std::nullopt;
    f.layer = 4 - layer_bits;
    const bool mpeg1 = f.version == 3;
    f.sample_rate = mpeg1_rates[freq_index] >> (mpeg1 ? 0 : f.version == 2 ? 1 : 2);
    const std::size_t table = mpeg1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
    f.kbps = bitrates[table][rate_index];
    const std::uint32_t bps = f.kbps * 1000;
    if (f.layer == 1) {
        f.samples = 384;
        f.length = (12 * bps / f.sample_rate + padding) * 4;
    } else {
        f.samples = (f.layer == 3 && !mpeg1) ? 576 : 1152;
        f.length = f.samples / 8 * bps / f.sample_rate + padding;
    }
    return f;
}

std::optional<frame> frame_at(fd_stream& stream, long long pos) {
    std::array<unsigned char, 4> b{};
    if (stream.read_at(pos, reinterpret_cast<char*>(b.data()), b.size()) != b.size()) return std::nullopt;
    return parse(b.data());
}

// A frame of the stream at `pos` whose successor is one too (or which ends the file): a lone sync
// pattern inside damaged data or a trailing tag is not taken for audio.
std::optional<frame> checked_frame_at(fd_stream& stream, long long pos, const frame& like, long long end) {
    const auto f = frame_at(stream, pos);
    if (!f || !f->same_stream(like) || pos + f->length > end) return std::nullopt;
    if (pos + f->length == end) return f;
    const auto next = frame_at(stream, pos + f->length);
    return next && next->same_stream(like) ? f : std::nullopt;
}

}  // namespace

std::optional<mpeg_totals> count_mpeg_frames(fd_stream& stream, long long first) {
    const long long end = stream.length();
    const auto head = frame_at(stream, first);
    if (!head) return std::nullopt;

    // Damage is stepped over by searching a little way for the stream's next frame.
    constexpr long long resync_limit = 4096;
    unsigned long long samples = 0, bytes = 0;
    long long pos = first;
    while (pos < end) {
        auto f = frame_at(stream, pos);
        if (!f || !f->same_stream(*head) || pos + f->length > end) {
            f.reset();
            for (long long at = pos + 1; at < end && at <= pos + resync_limit && !f; ++at)
                if ((f = checked_frame_at(stream, at, *head, end))) pos = at;
            if (!f) break;
        }
        samples += f->samples;
        bytes += f->length;
        pos += f->length;
    }
    if (samples == 0) return std::nullopt;

    mpeg_totals t;
    const unsigned long long rate = head->sample_rate;
    t.duration_ns =
        static_cast<long long>(samples / rate * 1'000'000'000ull + samples % rate * 1'000'000'000ull / rate);
    const double seconds = static_cast<double>(samples) / static_cast<double>(rate);
    t.bitrate = static_cast<std::uint32_t>(std::lround(static_cast<double>(bytes) * 8.0 / seconds / 1000.0));
    return t;
}

}  // namespace halvix::audio
