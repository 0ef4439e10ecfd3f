// Cover pictures as files: one file per distinct picture, refused when they are not pictures.
#include "audio/cover_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "audio_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using audio_test::temp_dir;
using halvix::audio::asset_address;
using halvix::audio::cover_folder;

// The length is passed because the bytes contain NULs, at which a plain C string would end. Eight
// signature bytes, four of chunk length and the four letters IHDR make 16.
const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string jpeg = "\xFF\xD8\xFF\xE0\x00\x10JFIF";

// The span only points into the string, so the string must outlive its use; a temporary lives
// until the end of the full call, which is enough here.
std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    // With the error code a folder that does not exist gives an empty list and no exception, so a
    // test can ask for the files whether or not the folder was made.
    for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
    return out;
}

std::string content(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CoverFolder, TheSamePictureTwiceIsOneFile) {
    temp_dir data;
    const auto dir = data / "covers";
    cover_folder covers(dir);
    const auto first = covers.store(bytes_of(png), "image/png");
    const auto second = covers.store(bytes_of(png), "image/png");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    auto files = files_in(dir);
    ASSERT_EQ(files.size(), 1u);
    // The address comes from the file's path, so this ties the answer of store to the one file
    // found on disk.
    EXPECT_EQ(*first, asset_address(files[0]));
    EXPECT_EQ(content(files[0]), png);
    // A later run finds the file there and reuses it.
    cover_folder again(dir);
    EXPECT_EQ(again.store(bytes_of(png), "image/png"), first);
    EXPECT_EQ(files_in(dir).size(), 1u);
    // Another picture is another file.
    EXPECT_NE(covers.store(bytes_of(jpeg), "image/jpeg"), first);
    EXPECT_EQ(files_in(dir).size(), 2u);
}

TEST(CoverFolder, BytesThatAreNoPictureAreNeverWritten) {
    temp_dir data;
    cover_folder covers(data / "covers");
    // The start is that of a real PNG, and only the size of 16 MiB plus 16 bytes gives a reason to
    // refuse it.
    const std::string too_big = png + std::string(16u * 1024 * 1024, '\0');
    // All four are offered as image/png, so the claimed type alone must not be enough to get bytes
    // written.
    for (const std::string& bytes :
         {std::string("<svg onload=alert(1)>"), std::string(), std::string("GIF8"), too_big})
        EXPECT_EQ(covers.store(bytes_of(bytes), "image/png"), std::nullopt) << bytes.size();
    EXPECT_TRUE(files_in(data / "covers").empty());
}

TEST(CoverFolder, ExtensionComesFromTheTypeElseFromTheBytes) {
    struct row {
        const char* mime;
        std::string bytes;
        const char* extension;
    };
    // In the first seven rows the type is known and agrees with the bytes. The last two give no
    // type or an unknown one, so the extension can come only from the bytes.
    const row rows[] = {
        {"image/png", png, ".png"},
        {"IMAGE/JPEG", jpeg, ".jpg"},
        {"image/jpg", jpeg, ".jpg"},
        {"image/gif", "GIF89a\x01\x00", ".gif"},
        {"image/bmp", "BM" + std::string(20, '\0'), ".bmp"},
        {"image/tiff", std::string("II*\0rest", 8), ".tiff"},
        {"image/webp", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), ".webp"},
        {"", png, ".png"},
        {"image/x-art", jpeg, ".jpg"},
    };
    for (const auto& [mime, bytes, extension] : rows) {
        // Each row gets its own folder, so exactly one file may be found in it.
        temp_dir data;
        cover_folder covers(data / "covers");
        ASSERT_TRUE(covers.store(bytes_of(bytes), mime)) << mime;
        const auto files = files_in(data / "covers");
        ASSERT_EQ(files.size(), 1u) << mime;
        EXPECT_EQ(files[0].extension(), extension) << mime;
    }
}

// A full disk stands in as a file where the folder belongs: nothing can be written below it.
TEST(CoverFolder, APictureThatCannotBeWrittenWaitsAndIsWrittenOnceTheDiskTakesIt) {
    using namespace std::chrono_literals;
    struct road {
        const char* what;
        std::chrono::milliseconds retry_every;
        bool store_again;
    };
    // A picture that is waiting can reach the disk in two ways. With a retry every 10 ms the
    // folder does it alone; with an hour between tries only the second store can do it within the
    // time of the test.
    for (const auto& [what, retry_every, store_again] :
         {road{"by itself", 10ms, false}, road{"by the next import of it", 1h, true}}) {
        temp_dir data;
        const auto dir = data / "covers";
        { std::ofstream blocker(dir); }
        cover_folder covers(dir, retry_every);
        const auto address = covers.store(bytes_of(png), "image/png");
        // store answers with the address although nothing could be written yet, and the picture is
        // counted as waiting.
        ASSERT_TRUE(address) << what;
        EXPECT_EQ(covers.waiting(), 1u) << what;

        fs::remove(dir);  // space is back
        if (store_again) {
            // The address must be the same as before, so one handed out while the picture was
            // waiting stays valid.
            EXPECT_EQ(covers.store(bytes_of(png), "image/png"), address) << what;
        }
        // The write may happen in the background, so this polls for about 5 seconds at most, 500
        // times 10 ms, and stops once nothing is waiting.
        for (int i = 0; i < 500 && covers.waiting() > 0; ++i) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(covers.waiting(), 0u) << what;
        const auto files = files_in(dir);
        ASSERT_EQ(files.size(), 1u) << what;
        EXPECT_EQ(asset_address(files[0]), *address) << what;
        EXPECT_EQ(content(files[0]), png) << what;
    }
}

// Slashes are escaped too, so the whole path becomes one segment of the address. The é turns into
// its two UTF-8 bytes, %C3%A9, while parentheses and the dot stay as they are.
TEST(CoverFolder, AddressIsTheAssetUrlThePageMakes) {
    // encodeURIComponent of the path.
    EXPECT_EQ(asset_address("/home/a b/é/x(1).png"), "asset://localhost/%2Fhome%2Fa%20b%2F%C3%A9%2Fx(1).png");
}

}  // namespace
