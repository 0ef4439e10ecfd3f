// What the page is given of files dropped on the window.
#include "core/dropped_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assetproto/asset_request.hpp"
#include "temp_folder.hpp"

namespace fs = std::filesystem;
using shell::detail::asset_url_for;
using shell::detail::asset_url_path;
using shell::detail::droppable_file;
using shell::detail::dropped_file_type;

namespace {

// SetUp runs after the members are built, so root already refers to the path held by dir. That
// reference is valid only while dir lives, which is why dir is declared first.
class dropped_files : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root / "folder");
        std::ofstream(root / "Kick 01.WAV") << "RIFF";
        fs::create_symlink(root / "Kick 01.WAV", root / "link.wav");
        // The first argument is the target and the second is the link. Nothing creates gone.wav,
        // so this link exists while its target does not.
        fs::create_symlink(root / "gone.wav", root / "dangling.wav");
    }
    test_support::temp_folder dir{"drop-test"};
    const fs::path& root = dir.path();
};

TEST(DroppedFileUrl, TheAssetProtocolReadsBackTheSamePath) {
    for (const char* path :
         {"/home/u/Kick 01.wav", "/a/100%/b#c?d&e+f.mp3", "/m/\xC3\xA9t\xC3\xA9/caf\xC3\xA9.flac",
          "/x/it's (live)!~*.ogg", "/plain/name-_.txt"}) {
        auto url = asset_url_for(path);
        ASSERT_EQ(url.rfind("asset://localhost/", 0), 0u) << url;
        // One component after the host: no separator, query or fragment survives unescaped.
        EXPECT_EQ(url.find_first_of(" #?&+/", 18), std::string::npos) << url;
        EXPECT_EQ(asset_url_path(url), path) << url;
    }
}

TEST(DroppedFileType, FromTheExtensionOrEmpty) {
    struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"a.wav", "audio/wav"},      {"B.MP3", "audio/mpeg"},    {"c.flac", "audio/flac"},
        {"notes.txt", "text/plain"}, {"tape.xyz", ""},           {"README", ""},
        {".wav", "audio/wav"},       {"a.tar.ogg", "audio/ogg"},
    };
    // The type follows the text after the last dot, whatever its case: a.tar.ogg is audio/ogg and
    // B.MP3 is audio/mpeg. A name that is all extension, such as .wav, still gets its type, though
    // std::filesystem's extension() would be empty for it.
    for (const auto& c : cases) EXPECT_EQ(dropped_file_type(c.name, {}), c.type) << c.name;
    // The extra map is keyed by the lower-case extension without its dot, and set.Scene still
    // finds the entry for scene.
    EXPECT_EQ(dropped_file_type("set.Scene", {{"scene", "application/zip"}}), "application/zip");
}

TEST_F(dropped_files, OnlyRegularFilesGoToThePage) {
    auto file = droppable_file(root / "Kick 01.WAV", {});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, "Kick 01.WAV");
    EXPECT_EQ(file->type, "audio/wav");
    EXPECT_EQ(asset_url_path(file->url), (root / "Kick 01.WAV").string());
    EXPECT_GT(file->modified_ms, 0);

    auto link = droppable_file(root / "link.wav", {});  // a link to a file is dropped under its own name
    ASSERT_TRUE(link);
    EXPECT_EQ(link->name, "link.wav");

    // These are refused in turn: a folder, a path that does not exist, a link without a target,
    // and two relative paths. The first relative one names a file that exists in root, but nothing
    // ties it to that folder.
    for (auto path : {root / "folder", root / "missing.wav", root / "dangling.wav", fs::path("Kick 01.WAV"),
                      fs::path("relative/x.wav")})
        EXPECT_FALSE(droppable_file(path, {})) << path;
}

}  // namespace
