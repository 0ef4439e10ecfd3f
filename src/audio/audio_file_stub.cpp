// Placeholder bodies until tag reading lands.
#include <system_error>

#include "audio/audio_file.hpp"

namespace halvix::audio {

nlohmann::ordered_json to_json(const AudioFileInfo& info) {
    // ordered_json keeps keys in the order they are first assigned, so moving one of these lines
    // changes the JSON text.
    nlohmann::ordered_json j;
    j["path"] = info.path;
    j["name"] = info.name;
    j["size"] = info.size;
    j["format"] = info.format;
    j["duration_sec"] = info.duration_sec;
    j["title"] = info.title ? nlohmann::ordered_json(*info.title) : nullptr;
    j["artist"] = info.artist ? nlohmann::ordered_json(*info.artist) : nullptr;
    j["album"] = info.album ? nlohmann::ordered_json(*info.album) : nullptr;
    j["bitrate"] = info.bitrate;
    j["sample_rate"] = info.sample_rate;
    j["cover_art"] = info.cover_art ? nlohmann::ordered_json(*info.cover_art) : nullptr;
    return j;
}

// Rejects every path, so walk_audio_files, which keeps a file only when this answers true, finds
// nothing.
bool is_audio_file(const std::filesystem::path&) { return false; }

shell::result<AudioFileInfo> read_audio_metadata(const std::string&) { return shell::fail("not supported yet"); }

shell::result<std::vector<AudioFileInfo>> scan_audio_folder(const std::string& path) {
    std::error_code ec;
    // With an error code, exists answers false instead of throwing when the path cannot be
    // examined, so that case gets the same message.
    if (!std::filesystem::exists(path, ec)) return shell::fail("Path does not exist: " + path);
    return std::vector<AudioFileInfo>{};
}

}  // namespace halvix::audio
