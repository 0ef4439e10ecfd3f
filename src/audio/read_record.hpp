#pragma once
#include <optional>
#include <string>

#include "audio/audio_file.hpp"
#include "audio/tag_reader.hpp"

namespace halvix::audio {

// One file's record as read, the cover still the tag's bytes.
struct read_record {
    AudioFileInfo info;  // cover_art unset
    std::optional<picture_data> picture;
};

// read_audio_metadata without the cover; the same errors.
shell::result<read_record> read_audio_record(const std::string& path);

}  // namespace halvix::audio
