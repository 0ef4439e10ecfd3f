#pragma once
#include <taglib/tbytevector.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/fd_stream.hpp"
#include "shell/result.hpp"

namespace TagLib {
class Tag;
namespace FLAC {
class File;
}
}  // namespace TagLib

namespace halvix::audio {

enum class tag_kind { id3v2, id3v1, ape, xiph, mp4, riff_info, asf };

// One tag of a file as the reader found it. FLAC keeps its picture blocks beside the Vorbis comment; they
// count as that comment's pictures.
struct found_tag {
    tag_kind kind;
    TagLib::Tag* tag;
    TagLib::FLAC::File* flac = nullptr;
};

struct picture_data {
    std::optional<std::string> mime;  // none when the tag stores no type at all
    TagLib::ByteVector bytes;
};

struct tag_fields {
    std::string title, artist, album;
    std::optional<picture_data> picture;  // the first picture of the tag
};

struct audio_facts {
    std::optional<tag_fields> tag;  // the chosen tag
    long long duration_ns = 0;
    std::uint32_t bitrate = 0;      // kbit/s
    std::uint32_t sample_rate = 0;  // Hz
};

// The tag of kind `primary` if the file has one, else the first of `tags` (in the reader's order).
std::optional<tag_fields> choose_tag(const std::vector<found_tag>& tags, tag_kind primary);

// "image/png" and the like for the five known picture types; other stored texts unchanged; none without one.
std::string picture_mime(const std::optional<std::string>& stored);

// Opens `stream` as the format named by the lower-cased extension `ext` and reads tags and properties.
shell::result<audio_facts> read_audio_facts(fd_stream& stream, std::string_view ext);

}  // namespace halvix::audio
