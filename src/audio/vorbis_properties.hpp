#pragma once
#include <taglib/vorbisfile.h>

namespace halvix::audio {

struct vorbis_properties {
    int length_ms = 0;
    int bitrate = 0;      // kbit/s
    int sample_rate = 0;  // Hz, 0 when the identification header is bad
};

// The values TagLib's Vorbis properties give for `file` (opened without properties), without the second
// assembly of the header packets those make: a cover in the comment packet is copied several more times
// there. Sizes come from the page headers; files whose header pages are unusual go through TagLib itself.
vorbis_properties read_vorbis_properties(TagLib::Ogg::Vorbis::File& file);

}  // namespace halvix::audio
