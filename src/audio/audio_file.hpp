#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/result.hpp"

namespace halvix::audio {

// The native record of one audio file; JSON keys in declaration order. read_audio_metadata always fills
// title, artist and album (possibly empty); the JSON forms write an absent one as "".
struct AudioFileInfo {
    std::string path;
    std::string name;
    std::uint64_t size = 0;
    std::string format;  // lower-case extension
    float duration_sec = 0;
    std::optional<std::string> title, artist, album;
    std::uint32_t bitrate = 0;             // kbit/s, 0 when unknown
    std::uint32_t sample_rate = 0;         // Hz, 0 when unknown
    std::optional<std::string> cover_art;  // asset address of the picture's file
};

// Title, artist and album are cut to this many characters: tags are the file's, and nothing shows more.
inline constexpr std::size_t k_tag_text_limit = 4096;

class cover_folder;

nlohmann::ordered_json to_json(const AudioFileInfo& info);

// The compact JSON text of one record or of a list of records: the same text as to_json(...).dump(), but
// written in one pass on all cores. Bytes that are not UTF-8 are written as U+FFFD.
std::string to_json_text(const AudioFileInfo& info);
std::string to_json_text(const std::vector<AudioFileInfo>& infos);

// "mp3", "wav", "flac", "ogg", "aac", "m4a", case ignored.
bool is_audio_file(const std::filesystem::path& path);

// Tags and properties of one file, read with the format its extension names, or an error text: the system's
// ("No such file or directory (os error 2)"), "Not a regular file" for FIFOs and devices, or the reader's.
// The tag's first picture is written to `covers` and cover_art is its address; without a folder, or for a
// picture that is not one, there is no cover.
shell::result<AudioFileInfo> read_audio_metadata(const std::string& path, cover_folder* covers = nullptr);

// Every readable audio file below `path` (at most four levels), in walk order, read on all cores;
// "Path does not exist: <path>" when the path is missing. Files that cannot be read are left out.
shell::result<std::vector<AudioFileInfo>> scan_audio_folder(const std::string& path,
                                                            cover_folder* covers = nullptr);

// The "scan_audio_folder" command's answer: to_json_text of scan_audio_folder's list, the same errors, but
// each record's text written as its file is read, so no list of records is built first.
shell::result<std::string> scan_audio_folder_json(const std::string& path, cover_folder* covers = nullptr);

}  // namespace halvix::audio
