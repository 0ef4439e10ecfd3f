#include "audio/vorbis_properties.hpp"

#include <taglib/oggpageheader.h>
#include <taglib/vorbisproperties.h>

#include <array>
#include <optional>

namespace halvix::audio {
namespace {

constexpr unsigned header_packets = 3;  // identification, comment, setup

// Byte counts of the three header packets, summed from the lacing values of the pages they span; none
// when a page is damaged, cut short or ends the stream before the headers do (TagLib's own reading of
// those differs in details not worth copying).
std::optional<std::array<long long, header_packets>> header_packet_sizes(TagLib::Ogg::File& file) {
    std::array<long long, header_packets> sizes{};
    long offset = file.find("OggS");
    if (offset < 0) return std::nullopt;
    const long length = file.length();
    unsigned index = 0;  // the packet that the page's first lacing run belongs to
    for (;;) {
        const TagLib::Ogg::PageHeader page(&file, offset);
        if (!page.isValid()) return std::nullopt;
        const long end = offset + page.size() + page.dataSize();
        if (end > length) return std::nullopt;
        const auto lacing = page.packetSizes();
        unsigned k = index;
        for (const int size : lacing) {
            if (k < header_packets) sizes[k] += size;
            ++k;
        }
        const auto count = static_cast<unsigned>(lacing.size());
        const unsigned next = index + count - (page.lastPacketCompleted() || count == 0 ? 0 : 1);
        if (page.lastPageOfStream()) return std::nullopt;
        if (next >= header_packets) return sizes;
        offset = end;
        index = next;
    }
}

std::uint32_t le32(const TagLib::ByteVector& data, unsigned at) {
    return data.toUInt(at, false);
}

}  // namespace

vorbis_properties read_vorbis_properties(TagLib::Ogg::Vorbis::File& file) {
    const auto sizes = header_packet_sizes(file);
    if (!sizes) {
        const TagLib::Vorbis::Properties props(&file);
        return {props.lengthInMilliseconds(), props.bitrate(), props.sampleRate()};
    }
    vorbis_properties out;
    const TagLib::ByteVector ident = file.packet(0);
    if (ident.size() < 28 || !ident.startsWith(TagLib::ByteVector("\x01vorbis", 7))) return out;
    out.sample_rate = static_cast<int>(le32(ident, 12));
    const auto nominal = static_cast<int>(le32(ident, 20));

    const auto* first = file.firstPageHeader();
    const auto* last = file.lastPageHeader();
    if (first && last) {
        const long long start = first->absoluteGranularPosition();
        const long long end = last->absoluteGranularPosition();
        if (start >= 0 && end >= 0 && out.sample_rate > 0 && end - start > 0) {
            // The same arithmetic as TagLib's, so the figures match to the last digit.
            const double length = static_cast<double>(end - start) * 1000.0 / out.sample_rate;
            const long long payload = file.length() - (*sizes)[0] - (*sizes)[1] - (*sizes)[2];
            out.length_ms = static_cast<int>(length + 0.5);
            out.bitrate = static_cast<int>(static_cast<double>(payload) * 8.0 / length + 0.5);
        }
    }
    if (out.bitrate == 0 && nominal > 0) out.bitrate = static_cast<int>(nominal / 1000.0 + 0.5);
    return out;
}

}  // namespace halvix::audio
