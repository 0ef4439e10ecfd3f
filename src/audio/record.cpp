// The record's JSON form and the audio-file test.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "audio/audio_file.hpp"
#include "audio/path_text.hpp"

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
    return text ? text::lossy_utf8(*text) : std::string{};
}

void append_escaped(std::string& out, std::string_view s) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void append_text(std::string& out, std::string_view s) {
    if (text::is_valid_utf8(s)) {
        append_escaped(out, s);
    } else {
        append_escaped(out, text::lossy_utf8(s));
    }
}

template <class T>
void append_integer(std::string& out, T value) {
    std::array<char, 24> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), static_cast<std::size_t>(end - buf.data()));
}

void append_float(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    const std::string_view digits(buf.data(), static_cast<std::size_t>(end - buf.data()));
    out += digits;
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void append_json(std::string& out, const AudioFileInfo& info) {
    out += R"({"path":)";
    append_text(out, info.path);
    out += R"(,"name":)";
    append_text(out, info.name);
    out += R"(,"size":)";
    append_integer(out, info.size);
    out += R"(,"format":)";
    append_text(out, info.format);
    out += R"(,"duration_sec":)";
    append_float(out, info.duration_sec);
    out += R"(,"title":)";
    append_text(out, info.title.value_or(""));
    out += R"(,"artist":)";
    append_text(out, info.artist.value_or(""));
    out += R"(,"album":)";
    append_text(out, info.album.value_or(""));
    out += R"(,"bitrate":)";
    append_integer(out, info.bitrate);
    out += R"(,"sample_rate":)";
    append_integer(out, info.sample_rate);
    out += R"(,"cover_art":)";
    if (info.cover_art) {
        append_text(out, *info.cover_art);
    } else {
        out += "null";
    }
    out += '}';
}

std::size_t estimated_size(const AudioFileInfo& info) {
    return 200 + 2 * (info.path.size() + info.name.size()) + info.title.value_or("").size() +
           info.artist.value_or("").size() + info.album.value_or("").size() +
           (info.cover_art ? info.cover_art->size() : 0);
}

}  // namespace

nlohmann::ordered_json to_json(const AudioFileInfo& info) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["path"] = text::lossy_utf8(info.path);
    j["name"] = text::lossy_utf8(info.name);
    j["size"] = info.size;
    j["format"] = text::lossy_utf8(info.format);
    j["duration_sec"] = float_number(info.duration_sec);
    j["title"] = text_or_empty(info.title);
    j["artist"] = text_or_empty(info.artist);
    j["album"] = text_or_empty(info.album);
    j["bitrate"] = info.bitrate;
    j["sample_rate"] = info.sample_rate;
    j["cover_art"] = info.cover_art ? nlohmann::ordered_json(text::lossy_utf8(*info.cover_art)) : nullptr;
    return j;
}

// The answer of a scan can hold a hundred megabytes of cover pictures, so the text form is written here in
// one pass; it is the same text that to_json(...).dump() gives.
std::string to_json_text(const AudioFileInfo& info) {
    std::string out;
    append_json(out, info);
    return out;
}

std::string to_json_text(const std::vector<AudioFileInfo>& infos) {
    std::size_t size = 2;
    for (const auto& info : infos) size += estimated_size(info);
    std::string out;
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < infos.size(); ++i) {
        if (i > 0) out += ',';
        append_json(out, infos[i]);
    }
    out += ']';
    return out;
}

bool is_audio_file(const std::filesystem::path& path) {
    const auto ext = text::extension(path.native());
    if (!ext || !text::is_valid_utf8(*ext)) return false;
    const std::string lower = text::to_lower(*ext);
    return lower == "mp3" || lower == "wav" || lower == "flac" || lower == "ogg" || lower == "aac" ||
           lower == "m4a";
}

}  // namespace halvix::audio
