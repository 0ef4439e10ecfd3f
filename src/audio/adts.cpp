#include "audio/adts.hpp"

#include <array>
#include <cmath>

namespace halvix::audio {
namespace {

constexpr std::array<std::uint32_t, 13> sample_rates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                        22050, 16000, 12000, 11025, 8000,  7350};

struct frame_header {
    unsigned rate_index = 0;
    std::uint32_t length = 0;  // whole frame, header included
    unsigned blocks = 0;       // raw data blocks of 1024 samples each
};

std::optional<frame_header> parse_header(const unsigned char* b) {
    // Sync word 0xFFF, then the layer, which is always 0 (MPEG audio frames have a non-zero layer).
    if (b[0] != 0xFF || (b[1] & 0xF6) != 0xF0) return std::nullopt;
    frame_header h;
    h.rate_index = (b[2] >> 2) & 0x0F;
    if (h.rate_index >= sample_rates.size()) return std::nullopt;
    h.length = ((std::uint32_t{b[3]} & 0x03) << 11) | (std::uint32_t{b[4]} << 3) | (std::uint32_t{b[5]} >> 5);
    const std::uint32_t header_size = (b[1] & 0x01) ? 7 : 9;
    if (h.length < header_size) return std::nullopt;
    h.blocks = (b[6] & 0x03) + 1u;
    return h;
}

long long skip_id3v2(fd_stream& stream) {
    long long pos = 0;
    std::array<unsigned char, 10> b{};
    while (stream.read_at(pos, reinterpret_cast<char*>(b.data()), b.size()) == b.size() && b[0] == 'I' &&
           b[1] == 'D' && b[2] == '3') {
        if ((b[6] | b[7] | b[8] | b[9]) & 0x80) break;  // not a synch-safe size
        const long long size = (b[6] << 21) | (b[7] << 14) | (b[8] << 7) | b[9];
        pos += 10 + size + ((b[5] & 0x10) ? 10 : 0);
    }
    return pos;
}

std::optional<frame_header> header_at(fd_stream& stream, long long pos) {
    std::array<unsigned char, 7> b{};
    if (stream.read_at(pos, reinterpret_cast<char*>(b.data()), b.size()) != b.size()) return std::nullopt;
    return parse_header(b.data());
}

bool starts_run(fd_stream& stream, long long pos, const frame_header& first, long long length) {
    long long next = pos + first.length;
    for (int k = 0; k < 2; ++k) {
        if (next == length) return true;
        const auto h = header_at(stream, next);
        if (!h || h->rate_index != first.rate_index) return false;
        next += h->length;
    }
    return next <= length;
}

}  // namespace

std::optional<adts_properties> read_adts_properties(fd_stream& stream) {
    const long long length = stream.length();
    long long pos = skip_id3v2(stream);

    // The first frame: a header followed by two more of the same stream (or by the end), searched for a
    // little way, so that stray sync bytes in other data are not taken for audio.
    constexpr long long search_limit = 64 * 1024;
    std::optional<frame_header> first;
    for (const long long end = pos + search_limit; pos < end && pos < length; ++pos) {
        first = header_at(stream, pos);
        if (first && starts_run(stream, pos, *first, length)) break;
        first.reset();
    }
    if (!first) return std::nullopt;

    // Every frame after it until the run ends (end of file, or a trailing tag).
    unsigned long long samples = 0, bytes = 0;
    while (pos < length) {
        const auto h = header_at(stream, pos);
        if (!h || h->rate_index != first->rate_index || pos + h->length > length) break;
        samples += h->blocks * 1024ull;
        bytes += h->length;
        pos += h->length;
    }
    if (samples == 0) return std::nullopt;

    adts_properties p;
    p.sample_rate = sample_rates[first->rate_index];
    const unsigned long long whole = samples / p.sample_rate, rest = samples % p.sample_rate;
    p.duration_ns =
        static_cast<long long>(whole * 1'000'000'000ull + rest * 1'000'000'000ull / p.sample_rate);
    const double seconds = static_cast<double>(samples) / p.sample_rate;
    p.bitrate = static_cast<std::uint32_t>(std::lround(static_cast<double>(bytes) * 8.0 / seconds / 1000.0));
    return p;
}

}  // namespace halvix::audio
