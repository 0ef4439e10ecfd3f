// Paths carried to the page and back: valid UTF-8 as it is, any other byte back exactly.
#include "shell/path_text.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(path_text, every_path_comes_back_byte_for_byte_and_utf8_paths_stay_as_they_are) {
    struct row {
        std::string path, text;
    } rows[] = {
        {"/music/Café – naïve ♫.mp3", "/music/Café – naïve ♫.mp3"},
        {"", ""},
        {"/m/caf\xE9.mp3", "/m/caf\0\xC3\xA9.mp3"s},  // Latin-1
        {"/m/\xFF\xFE/x.wav", "/m/\0\xC3\xBF\0\xC3\xBE/x.wav"s},
        {"/m/\xC3", "/m/\0\xC3\x83"s},                                          // a sequence cut at the end
        {"/m/\xE2\x82/\xE2\x82\xAC", "/m/\0\xC3\xA2\0\xC2\x82/\xE2\x82\xAC"s},  // cut, then whole
        {"/m/\xED\xA0\x80", "/m/\0\xC3\xAD\0\xC2\xA0\0\xC2\x80"s},              // a surrogate
        {"/m/\xC0\xAF", "/m/\0\xC3\x80\0\xC2\xAF"s},                            // overlong
    };
    for (const auto& r : rows) {
        EXPECT_EQ(shell::path_to_text(r.path), r.text) << r.path;
        EXPECT_EQ(shell::path_from_text(shell::path_to_text(r.path)), r.path) << r.path;
    }
}

TEST(path_text, a_nul_that_is_no_escape_is_kept_so_the_text_names_no_file) {
    for (const auto& text : {"/m/\0x"s, "/m/\0"s, "/m/\0\xC3"s, "/m/\0\xC4\x80"s})
        EXPECT_EQ(shell::path_from_text(text), text);
}

}  // namespace
