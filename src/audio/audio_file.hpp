#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/result.hpp"

namespace halvix::audio {

// The native record of one audio file; JSON keys in declaration order.
struct AudioFileInfo {
    std::string path;
    std::string name;
    std::uint64_t size = 0;
    std::string format;  // lower-case extension
    float duration_sec = 0;
    std::optional<std::string> title, artist, album;
    std::uint32_t bitrate = 0;             // kbit/s, 0 when unknown
    std::uint32_t sample_rate = 0;         // Hz, 0 when unknown
    std::optional<std::string> cover_art;  // data URL
};

nlohmann::ordered_json to_json(const AudioFileInfo& info);

// The compact JSON text of one record or of a list of records; never throws.
std::string to_json_text(const AudioFileInfo& info);
std::string to_json_text(const std::vector<AudioFileInfo>& infos);

// "mp3", "wav", "flac", "ogg", "aac", "m4a", case ignored.
bool is_audio_file(const std::filesystem::path& path);

// Tags and properties of one file, or the tag reader's / operating system's error text.
shell::result<AudioFileInfo> read_audio_metadata(const std::string& path);

// Every readable audio file below `path` (at most four levels), in walk order;
// "Path does not exist: <path>" when the path is missing.
shell::result<std::vector<AudioFileInfo>> scan_audio_folder(const std::string& path);

}  // namespace halvix::audio
