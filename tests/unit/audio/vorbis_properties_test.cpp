#include "audio/vorbis_properties.hpp"

#include <gtest/gtest.h>
#include <taglib/vorbisfile.h>
#include <taglib/vorbisproperties.h>

#include <filesystem>
#include <string>

#include "audio_fixtures.hpp"

namespace {

using audio_test::temp_dir;

// The reader's own Vorbis properties must be TagLib's, to the digit, whatever state the pages are in.
TEST(VorbisProperties, SameFiguresAsTagLib) {
    temp_dir dir;
    struct row {
        const char* fixture;
        long keep;  // bytes kept, 0 for all
    };
    const row rows[] = {
        {"vorbis.ogg", 0},
        {"long_comment.ogg", 0},
        {"long_comment.ogg", 70000},   // cut inside the comment: TagLib's own reading
        {"long_comment.ogg", 126000},  // cut in the audio: the last page moves
    };
    for (const auto& [name, keep] : rows) {
        const std::string path = dir.copy(name, "x.ogg");
        if (keep > 0) std::filesystem::resize_file(path, static_cast<std::uintmax_t>(keep));
        TagLib::Vorbis::File ours_file(path.c_str(), false);
        const auto ours = halvix::audio::read_vorbis_properties(ours_file);
        TagLib::Vorbis::File theirs_file(path.c_str(), true);
        const auto* theirs = theirs_file.audioProperties();
        ASSERT_NE(theirs, nullptr) << name << " " << keep;
        EXPECT_EQ(ours.length_ms, theirs->lengthInMilliseconds()) << name << " " << keep;
        EXPECT_EQ(ours.bitrate, theirs->bitrate()) << name << " " << keep;
        EXPECT_EQ(ours.sample_rate, theirs->sampleRate()) << name << " " << keep;
    }
}

}  // namespace
