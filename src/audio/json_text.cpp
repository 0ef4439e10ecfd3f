// The records' JSON text, written directly: a scan's answer can hold tens of thousands of records, so the
// texts are escaped a word at a time, records are written on all cores, and the answer is put together once.
// The text is the same that to_json(...).dump() gives.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/audio_file.hpp"
#include "audio/path_text.hpp"
#include "audio/record_text.hpp"
#include "audio/text_arena.hpp"
#include "core/parallel.hpp"
#include "core/utf8.hpp"

namespace halvix::audio {
namespace {

constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;

// Whether any of the eight bytes is a control character, a quotation mark or a backslash.
bool needs_escape(std::uint64_t w) {
    const std::uint64_t control = (w - ones * 0x20) & ~w & highs;
    const std::uint64_t q = w ^ (ones * '"'), b = w ^ (ones * '\\');
    const std::uint64_t quote = (q - ones) & ~q & highs, backslash = (b - ones) & ~b & highs;
    return (control | quote | backslash) != 0;
}

// The writer runs twice over each record: once counting, so every record's place in the answer is known,
// then writing straight into that place.
struct counter {
    std::size_t size = 0;
    void put(char) { ++size; }
    void put(std::string_view s) { size += s.size(); }
};

struct writer {
    char* at;
    void put(char c) { *at++ = c; }
    void put(std::string_view s) {
        std::memcpy(at, s.data(), s.size());
        at += s.size();
    }
};

template <class Sink>
void put_escaped_body(Sink& out, std::string_view s) {
    std::size_t run = 0, i = 0;
    while (i < s.size()) {
        if (std::uint64_t w; i + 8 <= s.size()) {
            std::memcpy(&w, s.data() + i, 8);
            if (!needs_escape(w)) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.put(s.substr(run, i - run));
        run = ++i;
        switch (c) {
            case '"':
                out.put("\\\"");
                break;
            case '\\':
                out.put("\\\\");
                break;
            case '\b':
                out.put("\\b");
                break;
            case '\f':
                out.put("\\f");
                break;
            case '\n':
                out.put("\\n");
                break;
            case '\r':
                out.put("\\r");
                break;
            case '\t':
                out.put("\\t");
                break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                out.put("\\u00");
                out.put(hex[c >> 4]);
                out.put(hex[c & 15]);
            }
        }
    }
    out.put(s.substr(run));
}

// A JSON string's contents; byte sequences that are not UTF-8 are written as U+FFFD. Allocates nothing.
template <class Sink>
void put_text_body(Sink& out, std::string_view s) {
    while (!s.empty()) {
        const std::size_t valid = core::valid_utf8_prefix(s);
        put_escaped_body(out, s.substr(0, valid));
        s.remove_prefix(valid);
        if (s.empty()) break;
        out.put("\xEF\xBF\xBD");
        s.remove_prefix(core::ill_formed_length(s));
    }
}

template <class Sink>
void put_text(Sink& out, std::string_view s) {
    out.put('"');
    put_text_body(out, s);
    out.put('"');
}

template <class Sink, class T>
void put_integer(Sink& out, T value) {
    std::array<char, 24> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.put(std::string_view(buf.data(), static_cast<std::size_t>(end - buf.data())));
}

// Shortest text that reads back as the same float, always with a fraction or an exponent.
template <class Sink>
void put_float(Sink& out, float value) {
    if (!std::isfinite(value)) {
        out.put("null");
        return;
    }
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    const std::string_view digits(buf.data(), static_cast<std::size_t>(end - buf.data()));
    out.put(digits);
    if (digits.find_first_of(".e") == std::string_view::npos) out.put(".0");
}

std::string_view view(const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : "";
}

template <class Sink>
void put_json(Sink& out, const AudioFileInfo& info) {
    out.put(R"({"path":)");
    put_text(out, info.path);
    out.put(R"(,"name":)");
    put_text(out, info.name);
    out.put(R"(,"size":)");
    put_integer(out, info.size);
    out.put(R"(,"format":)");
    put_text(out, info.format);
    out.put(R"(,"duration_sec":)");
    put_float(out, info.duration_sec);
    out.put(R"(,"title":)");
    put_text(out, view(info.title));
    out.put(R"(,"artist":)");
    put_text(out, view(info.artist));
    out.put(R"(,"album":)");
    put_text(out, view(info.album));
    out.put(R"(,"bitrate":)");
    put_integer(out, info.bitrate);
    out.put(R"(,"sample_rate":)");
    put_integer(out, info.sample_rate);
    out.put(R"(,"cover_art":)");
    if (info.cover_art)
        put_text(out, *info.cover_art);
    else
        out.put("null");
    out.put('}');
}

std::size_t json_size(const AudioFileInfo& info) {
    counter c;
    put_json(c, info);
    return c.size;
}

}  // namespace

record_text::record_text(const AudioFileInfo& info) : m_info(info), m_size(json_size(info)) {}

void record_text::write(char* at) const {
    writer w{at};
    put_json(w, m_info);
}

std::string to_json_text(const AudioFileInfo& info) {
    const std::size_t size = json_size(info);
    std::string out;
    out.resize_and_overwrite(size, [&](char* buf, std::size_t) {
        writer w{buf};
        put_json(w, info);
        return size;
    });
    return out;
}

std::string to_json_text(const std::vector<AudioFileInfo>& infos) {
    // Sizes first (on all cores), then every record written into its place in the answer (on all cores).
    std::vector<std::size_t> sizes(infos.size());
    core::parallel_for(infos.size(), [&](std::size_t i) noexcept { sizes[i] = json_size(infos[i]); });
    std::vector<std::size_t> offsets(infos.size());
    std::size_t total = 1;
    for (std::size_t i = 0; i < infos.size(); ++i) {
        offsets[i] = total;
        total += sizes[i] + 1;  // the record and the comma or bracket after it
    }
    if (infos.empty()) ++total;

    std::string out;
    out.resize_and_overwrite(total, [&](char* buf, std::size_t) {
        advise_huge_pages(buf, total);
        buf[0] = '[';
        buf[total - 1] = ']';
        core::parallel_for(infos.size(), [&](std::size_t i) noexcept {
            writer w{buf + offsets[i]};
            put_json(w, infos[i]);
            if (i + 1 < infos.size()) w.put(',');
        });
        return total;
    });
    return out;
}

}  // namespace halvix::audio
