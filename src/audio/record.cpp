// The record's JSON object form and the audio-file test.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "audio/audio_file.hpp"
#include "audio/path_text.hpp"
#include "core/utf8.hpp"

namespace halvix::audio {
namespace {

// The JSON number of a 32-bit float: the double nearest to the float's shortest decimal text, which the
// writer prints back as that same text (150.5, 0.85) instead of the float's exact binary value.
nlohmann::ordered_json float_number(float value) {
    if (!std::isfinite(value)) return nullptr;
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size() - 1, value);
    if (ec != std::errc{}) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(buf.data(), nullptr);
}

nlohmann::ordered_json text_or_empty(const std::optional<std::string>& text) {
    return text ? core::lossy_utf8(*text) : std::string{};
}

}  // namespace

nlohmann::ordered_json to_json(const AudioFileInfo& info) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["path"] = core::lossy_utf8(info.path);
    j["name"] = core::lossy_utf8(info.name);
    j["size"] = info.size;
    j["format"] = core::lossy_utf8(info.format);
    j["duration_sec"] = float_number(info.duration_sec);
    j["title"] = text_or_empty(info.title);
    j["artist"] = text_or_empty(info.artist);
    j["album"] = text_or_empty(info.album);
    j["bitrate"] = info.bitrate;
    j["sample_rate"] = info.sample_rate;
    j["cover_art"] = info.cover_art ? nlohmann::ordered_json(core::lossy_utf8(*info.cover_art)) : nullptr;
    return j;
}

bool is_audio_file(const std::filesystem::path& path) {
    const auto ext = text::extension(path.native());
    if (!ext || !core::is_valid_utf8(*ext)) return false;
    const std::string lower = text::to_lower(*ext);
    return lower == "mp3" || lower == "wav" || lower == "flac" || lower == "ogg" || lower == "aac" ||
           lower == "m4a";
}

}  // namespace halvix::audio
