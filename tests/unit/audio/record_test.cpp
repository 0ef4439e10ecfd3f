/*
 * Checks the JSON text of AudioFileInfo and the file name test is_audio_file, without touching the
 * disk. The records are filled in by hand and passed to to_json_text, both singly and as lists.
 * That text is compared with literals and with the dump of the to_json object, so the two ways of
 * writing a record cannot drift apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/audio_file.hpp"

namespace {

using halvix::audio::AudioFileInfo;
using halvix::audio::is_audio_file;
using halvix::audio::to_json_text;

TEST(AudioFileJson, KeysInOrderCompactWithNullCover) {
    // The values are given by position, so they depend on the order of the struct's fields. The
    // last one, an empty pair of braces, is a missing cover.
    AudioFileInfo info{
        "/music/a \"b\".mp3", "a \"b\".mp3", 1234, "mp3", 150.5f, "T\n", "", "", 320, 44100, {}};
    // In a raw literal the backslashes are real characters: the expected text holds the
    // two-character JSON escapes for the quote and the newline, while slashes stay unescaped.
    EXPECT_EQ(
        to_json_text(info),
        R"({"path":"/music/a \"b\".mp3","name":"a \"b\".mp3","size":1234,"format":"mp3","duration_sec":150.5,)"
        R"("title":"T\n","artist":"","album":"","bitrate":320,"sample_rate":44100,"cover_art":null})");
}

// The shortest digits that still give the same float are wanted. Widened to double, 0.85f would
// print as 0.8500000238418579. Whole numbers keep a ".0".
TEST(AudioFileJson, DurationIsTheShortestTextOfTheFloat) {
    struct row {
        float value;
        const char* text;
    };
    for (const auto& [value, text] :
         {row{150.5f, "150.5"}, row{0.85f, "0.85"}, row{1.0f, "1.0"}, row{0.0f, "0.0"},
          row{3.041814f, "3.041814"}, row{2.038f, "2.038"}, row{1e-7f, "1e-07"}}) {
        AudioFileInfo info;
        info.duration_sec = value;
        const std::string json = to_json_text(info);
        // The key before and the comma after make this a match of the whole number; without the
        // comma, 1.0 would also match 1.05.
        EXPECT_NE(json.find(std::string("\"duration_sec\":") + text + ","), std::string::npos)
            << text << " in " << json;
    }
}

// nlohmann's dump throws by default on text that is not UTF-8, so bad bytes must be replaced
// before that. Here FF can never occur in UTF-8, and C3 at the end lacks its second byte; each
// becomes one U+FFFD.
TEST(AudioFileJson, ListsAreArraysAndBadBytesBecomeReplacementCharacters) {
    AudioFileInfo info;
    info.path = "/x/\xff.mp3";
    info.title = "caf\xc3";
    info.cover_art = "asset://localhost/%2Fc%2Fa.png";
    const std::string one = to_json_text(info);
    EXPECT_NE(one.find(R"("path":"/x/)"
                       "\xEF\xBF\xBD"
                       R"(.mp3")"),
              std::string::npos)
        << one;
    EXPECT_NE(one.find(R"("title":"caf)"
                       "\xEF\xBF\xBD"
                       R"(")"),
              std::string::npos)
        << one;
    EXPECT_NE(one.find(R"("cover_art":"asset://localhost/%2Fc%2Fa.png"})"), std::string::npos) << one;
    EXPECT_EQ(to_json_text(std::vector<AudioFileInfo>{}), "[]");
    EXPECT_EQ(to_json_text(std::vector<AudioFileInfo>{info, info}), "[" + one + "," + one + "]");
    // The object form, which the dispatcher dumps itself, holds only valid texts too.
    EXPECT_NO_THROW((void)halvix::audio::to_json(info).dump());
}

TEST(AudioFileJson, TextFormIsTheObjectFormDumped) {
    // The zero byte is appended as a character because a literal converted to std::string ends at
    // its first zero.
    const std::string controls = std::string("tab\tnl\ncr\rbs\bff\fnul") + '\0' + "\x01\x1f\x7f end";
    // The rows cover empty values, the largest 64-bit size and 32-bit bitrate, control and
    // multi-byte characters, and invalid UTF-8 (an overlong form and a surrogate). The last row
    // also sets missing texts beside a cover that is present but empty.
    const AudioFileInfo rows[] = {
        {"/a/b.flac", "b.flac", 0, "flac", 0.0f, "", "", "", 0, 0, {}},
        {"/q\"uote\\back", "n", 18446744073709551615ull, "", 1e-7f, controls, "\xF0\x9F\x8E\xB5 \xe6\x97\xa5",
         "x", 4294967295u, 96000, "asset://localhost/%2Fc%2Fa.png"},
        {"/bad\xc0\xafname", "\xed\xa0\x80", 5, "mp3", 3.041814f, std::nullopt, std::nullopt, std::nullopt, 1,
         2, ""},
    };
    for (const auto& info : rows) {
        EXPECT_EQ(to_json_text(info), halvix::audio::to_json(info).dump()) << info.path;
    }
    EXPECT_EQ(to_json_text(std::vector<AudioFileInfo>(std::begin(rows), std::end(rows))),
              nlohmann::ordered_json::array({halvix::audio::to_json(rows[0]), halvix::audio::to_json(rows[1]),
                                             halvix::audio::to_json(rows[2])})
                  .dump());
}

// Judges the path's text alone, since none of these files exist. Letter case does not matter and a
// trailing slash is ignored, so dir.mp3/ counts. A name that only starts with a dot, such as .mp3,
// has no extension, and in a.mp3/.. the last component is the two dots.
TEST(IsAudioFile, ExtensionAfterTheLastDotOfTheLastComponent) {
    struct row {
        const char* path;
        bool audio;
    };
    for (const auto& [path, audio] : {
             row{"a.mp3", true},      row{"A.MP3", true},        row{"b.Mp3", true},
             row{"/x/y/c.wav", true}, row{"d.FLAC", true},       row{"e.ogg", true},
             row{"f.aac", true},      row{"g.m4a", true},        row{"dir.mp3/", true},
             row{"a.mp3.txt", false}, row{"mp3", false},         row{"song.", false},
             row{".mp3", false},      row{"/music/.mp3", false}, row{"x.opus", false},
             row{"..", false},        row{"a.mp3/..", false},    row{"", false},
             row{"/", false},         row{"x.m\xff", false},     row{"x.mp4", false},
         }) {
        EXPECT_EQ(is_audio_file(path), audio) << path;
    }
}

}  // namespace
