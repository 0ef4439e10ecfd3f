#pragma once
#include <optional>
#include <string>

#include "audio/audio_file.hpp"
#include "audio/tag_reader.hpp"

namespace halvix::audio {

// One file's record as read, the cover still the tag's bytes: the scan's answer encodes them straight
// into its text, read_audio_metadata makes them the data URL.
struct read_record {
    AudioFileInfo info;  // cover_art unset
    std::optional<picture_data> picture;
};

// read_audio_metadata without the data URL; the same errors.
shell::result<read_record> read_audio_record(const std::string& path);

// "data:<type>;base64,", what the cover's data URL starts with.
std::string data_url_head(const picture_data& picture);

}  // namespace halvix::audio
