/*
 * Checks the records and error texts that read_audio_metadata gives for real files on disk: exact
 * JSON, which tag and picture win, and how length and bitrate are worked out. The tests read a
 * fixture in place, or put a copy into a temp_dir and change it through TagLib or raw bytes. Such
 * a change must be saved and its file handle gone before the read, so the TagLib edits sit in a
 * function or block of their own. Covers are reported only when a cover_folder is passed in, and
 * the tests then find the written file by its content or by its asset_address.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "audio/audio_file.hpp"
#include "audio/cover_files.hpp"
#include "audio_fixtures.hpp"
#include "shell/path_text.hpp"

namespace {

using audio_test::fixture;
using audio_test::temp_dir;
using halvix::audio::asset_address;
using halvix::audio::cover_folder;
using halvix::audio::read_audio_metadata;
using halvix::audio::to_json_text;

constexpr const char* png_base64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// The text's own length is a sufficient buffer, because base64 turns four characters into at most
// three bytes. The decoder reports the real count in size, and the final resize drops the unused
// tail so that comparisons with a cover file see the picture's bytes alone.
std::string decoded(const char* base64) {
    std::string out(std::strlen(base64), '\0');
    std::size_t size = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), base64, std::strlen(base64),
                      nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL);
    out.resize(size);
    return out;
}

// The 1x1 picture the fixtures embed.
const std::string png_bytes = decoded(png_base64);

// Binary mode and stream buffer iterators keep every byte, white space and zeros included. A file
// that cannot be opened gives an empty string rather than a failure.
std::string file_text(const audio_test::fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cover files in a folder: name -> bytes.
std::map<std::string, std::string> cover_files(const audio_test::fs::path& dir) {
    std::map<std::string, std::string> out;
    // With an error code the iterator of a missing folder is simply at its end, so a covers folder
    // that was never created reads as an empty map instead of throwing.
    std::error_code ec;
    for (const auto& e : audio_test::fs::directory_iterator(dir, ec))
        out[e.path().filename().string()] = file_text(e.path());
    return out;
}

// Compares whole JSON texts, so a changed key order, number format or escape fails here as well as
// a wrong value. All rows share one cover_folder, which is what lets the count at the end show
// that equal pictures are stored once.
TEST(ReadAudioMetadata, ExactRecordsOfTheFixtures) {
    struct row {
        const char* file;
        std::string rest;  // everything after "path":..., the cover's address as "@<extension>"
    };
    const std::string png = "@png", jpeg = "@jpg";
    temp_dir covers_dir;
    cover_folder covers(covers_dir / "covers");
    // The numbers follow from the audio, as long.wav shows: 150.5 s at 176400 bytes a second
    // (44100 frames of 4 bytes) is 26548200 bytes, 44 fewer than the file's size. Its bitrate is
    // 176400 * 8 / 1000 = 1411.2, reported as 1411. Untagged files take the title from the file
    // name, while artist and album stay empty.
    const row rows[] = {
        {"untagged_cbr.mp3",
         R"("name":"untagged_cbr.mp3","size":33017,"format":"mp3","duration_sec":2.038,"title":"untagged_cbr",)"
         R"("artist":"","album":"","bitrate":128,"sample_rate":44100,"cover_art":null})"},
        {"tagged.flac",
         R"("name":"tagged.flac","size":34737,"format":"flac","duration_sec":2.0,"title":"Flac Title",)"
         R"("artist":"Flac Artist","album":"Flac Album","bitrate":105,"sample_rate":44100,"cover_art":")" +
             png + "\"}"},
        // The cover atom names no type: a picture without a type is taken as JPEG.
        {"cover_unknown.m4a",
         R"("name":"cover_unknown.m4a","size":25637,"format":"m4a","duration_sec":2.023,"title":"M4a Title",)"
         R"("artist":"M4a Artist","album":"M4a Album","bitrate":97,"sample_rate":44100,"cover_art":")" +
             jpeg + "\"}"},
        {"cover_png.m4a",
         R"("name":"cover_png.m4a","size":25637,"format":"m4a","duration_sec":2.023,"title":"M4a Title",)"
         R"("artist":"M4a Artist","album":"M4a Album","bitrate":97,"sample_rate":44100,"cover_art":")" +
             png + "\"}"},
        {"long.wav",
         R"("name":"long.wav","size":26548244,"format":"wav","duration_sec":150.5,"title":"long",)"
         R"("artist":"","album":"","bitrate":1411,"sample_rate":44100,"cover_art":null})"},
        {"vorbis.ogg",
         R"("name":"vorbis.ogg","size":9487,"format":"ogg","duration_sec":2.0,"title":"Vorbis Title",)"
         R"("artist":"Vorbis Artist","album":"Vorbis Album","bitrate":22,"sample_rate":44100,"cover_art":null})"},
    };
    for (const auto& [file, rest] : rows) {
        const std::string path = fixture(file);
        const auto info = read_audio_metadata(path, &covers);
        ASSERT_TRUE(info) << file << ": " << info.error();
        std::string want = R"({"path":")" + path + "\"," + rest;
        // The placeholder is swapped for the real address once that is known. For "@png" the match
        // starts at the opening quote, so the extension is the three characters from at + 2, and
        // replacing four characters from at + 1 leaves both quotes in place. Rows with a null
        // cover have no placeholder and are compared as they stand.
        if (const auto at = want.find("\"@"); at != std::string::npos) {
            // The address of the one file of that type holding the tag's picture.
            const std::string ext = want.substr(at + 2, 3);
            // The file is looked up by extension and content, so this test does not depend on how
            // cover_folder names its files. If nothing matches, the address stays empty and the
            // assertion below stops the test.
            std::string address;
            for (const auto& [name, bytes] : cover_files(covers_dir / "covers"))
                if (name.ends_with("." + ext) && bytes == png_bytes)
                    address = asset_address(audio_test::fs::path(covers_dir / "covers") / name);
            ASSERT_FALSE(address.empty()) << file;
            want.replace(at + 1, 4, address);
        }
        EXPECT_EQ(to_json_text(*info), want) << file;
    }
    // Two fixtures embed the same PNG: one file; the untyped one is taken as JPEG.
    EXPECT_EQ(cover_files(covers_dir / "covers").size(), 2u);
}

// Raw AAC has no header with a total length, so duration and bitrate are checked within margins,
// while the sample rate must be exact. The second file also shows that an ID3v2 tag in front does
// not hide the frames and does supply the title; the first falls back to its file name.
TEST(ReadAudioMetadata, RawAacPropertiesComeFromTheAdtsFrames) {
    struct row {
        const char* file;
        std::uint32_t sample_rate;
        const char* title;
    };
    // Each element names its type because a braced list in a range-for can only be deduced when
    // all elements already have the same type.
    for (const auto& [file, rate, title] :
         {row{"raw.aac", 44100, "raw"}, row{"tagged.aac", 48000, "Aac Title"} /* behind an ID3v2 tag */}) {
        const auto info = read_audio_metadata(fixture(file));
        ASSERT_TRUE(info) << info.error();
        // An AAC frame usually holds 1024 samples, about 23 ms at 44100 Hz and 21 ms at 48000 Hz,
        // so the margin of 0.05 s allows for roughly two frames of padding.
        EXPECT_NEAR(info->duration_sec, 3.0, 0.05) << file;
        EXPECT_EQ(info->sample_rate, rate) << file;
        EXPECT_GE(info->bitrate, 120u) << file;
        EXPECT_LE(info->bitrate, 136u) << file;
        EXPECT_EQ(info->title, title) << file;
        EXPECT_EQ(info->format, "aac");
    }
}

// Pins the exact wording of each failure and, through inputs that are wrong in more than one way,
// the order in which the checks are made.
TEST(ReadAudioMetadata, FailureTexts) {
    temp_dir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
    // reader therefore has to learn the file's type without waiting on its contents.
    ASSERT_EQ(::mkfifo((dir / "pipe.mp3").c_str(), 0644), 0);
    audio_test::fs::create_directory(dir / "folder.mp3");
    audio_test::fs::create_symlink(dir / "gone.mp3", dir / "dangling.mp3");
    // These copies part the name from the content: README is a good MP3 without an extension,
    // mpeg.aac is MP3 data under an AAC name, and random.aac is noise under one.
    dir.copy("untagged_cbr.mp3", "README");
    dir.copy("untagged_cbr.mp3", "mpeg.aac");
    dir.copy("random.mp3", "random.aac");

    struct row {
        std::string path;
        const char* error;
    };
    // The order of checks shows in the mixed cases. missing.txt reports the missing file and not
    // its extension, so existence comes first; /dev/zero has no extension yet is refused as not
    // regular, so the file type comes before the extension too. The codes 2, 20 and 21 are Linux's
    // ENOENT, ENOTDIR and EISDIR.
    const row rows[] = {
        {dir / "missing.mp3", "No such file or directory (os error 2)"},
        {dir / "missing.txt", "No such file or directory (os error 2)"},
        {dir / "dangling.mp3", "No such file or directory (os error 2)"},
        {fixture("notes.txt"), "The file format could not be determined from its extension"},
        {dir / "README", "The file format could not be determined from its extension"},
        {fixture("mp3_named.wav"), "The file is not valid RIFF WAVE"},
        {fixture("random.mp3"), "The file is not valid MPEG audio"},
        {fixture("opus_named.ogg"), "The file is not valid Ogg Vorbis"},
        {dir / "mpeg.aac", "The file is not valid ADTS AAC"},
        {dir / "random.aac", "The file is not valid ADTS AAC"},
        {fixture("notes.txt") + "/x.mp3", "Not a directory (os error 20)"},
        {dir / "pipe.mp3", "Not a regular file"},
        {dir / "folder.mp3", "Is a directory (os error 21)"},
        {"/dev/zero", "Not a regular file"},
    };
    for (const auto& [path, error] : rows) {
        const auto started = std::chrono::steady_clock::now();
        const auto info = read_audio_metadata(path);
        ASSERT_FALSE(info) << path;
        EXPECT_EQ(info.error(), error) << path;
        // /dev/zero never ends, so a reader that searched it for audio would not come back in
        // time. The limit is generous enough for a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << path;
    }
}

TEST(ReadAudioMetadata, NamesFormatAndTitleComeFromThePath) {
    temp_dir dir;
    struct row {
        std::string rel;
        const char* name;
        const char* format;
        const char* title;
    };
    // The format is the extension in lower case, and the title loses only the last extension, so
    // live.set.mp3 keeps its inner dot. In the last row the lone byte E9 is not valid UTF-8, so
    // name and title show U+FFFD, whose UTF-8 form is EF BF BD.
    const row rows[] = {
        {"Intro.MP3", "Intro.MP3", "mp3", "Intro"},
        {"live.set.mp3", "live.set.mp3", "mp3", "live.set"},
        {"caf\xe9.mp3", "caf\xEF\xBF\xBD.mp3", "mp3", "caf\xEF\xBF\xBD"},
    };
    for (const auto& [rel, name, format, title] : rows) {
        const std::string path = dir.copy("untagged_cbr.mp3", rel);
        const auto info = read_audio_metadata(path);
        ASSERT_TRUE(info) << info.error();
        EXPECT_EQ(info->name, name);
        EXPECT_EQ(info->format, format);
        EXPECT_EQ(info->title, title);
        // The name is for showing; the path must name the file again, whatever its bytes.
        EXPECT_EQ(info->path, shell::path_to_text(path));
        // The replacement character would lose the original byte. The path goes through
        // path_to_text instead, and this round trip must give back exactly the bytes that open the
        // file.
        EXPECT_EQ(shell::path_from_text(info->path), path);
    }
}

TEST(ReadAudioMetadata, LinkGivesItsOwnPathAndTheTargetsSize) {
    temp_dir dir;
    // The link's own size would be the length of the target path it stores, so the expected 33017
    // can only come from following the link, while path and name must stay those of the link.
    audio_test::fs::create_symlink(fixture("untagged_cbr.mp3"), dir / "link.mp3");
    const auto info = read_audio_metadata(dir / "link.mp3");
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->path, dir / "link.mp3");
    EXPECT_EQ(info->name, "link.mp3");
    EXPECT_EQ(info->size, 33017u);
}

// Tags written onto copies of the untagged MP3 (and WAV) to show which tag is chosen.
// Enough of each format for its signature; the cover files are not decoded.
const std::string gif_bytes = "GIF89a\x01\x00\x01\x00\x80\x00\x00";
const std::string jpeg_bytes = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00";

// Returns a bare pointer because TagLib's addFrame takes ownership of the frame. A result that is
// not handed to a tag would leak.
TagLib::ID3v2::AttachedPictureFrame* picture(
    const char* mime, const std::string& bytes,
    TagLib::ID3v2::AttachedPictureFrame::Type type = TagLib::ID3v2::AttachedPictureFrame::FrontCover) {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType(mime);
    // The length is given explicitly, so picture bytes may contain zeros.
    frame->setPicture(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size())));
    frame->setType(type);
    return frame;
}

// Opens the MP3, lets edit change its tags, and saves. It must return void because ASSERT_TRUE
// returns from the function it stands in; a failed save is recorded, but the calling test still
// goes on to its next line.
void save_mp3(const std::string& path, const std::function<void(TagLib::MPEG::File&)>& edit) {
    TagLib::MPEG::File f(path.c_str());
    edit(f);
    // StripNone keeps the tags that are already there. DoNotDuplicate stops TagLib from copying
    // fields between ID3v1 and ID3v2, which would fill the gaps that the tag choice tests rely on.
    ASSERT_TRUE(f.save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v4,
                       TagLib::File::DoNotDuplicate));
}

// Without a Xing/VBRI header the length of a variable-bitrate stream is only known from its frames.
TEST(ReadAudioMetadata, VariableBitrateMp3LengthAndAverageBitrate) {
    temp_dir dir;
    const std::string tagged = dir.copy("vbr_no_header.mp3", "tagged.mp3");
    // Passing true creates the tag when the file has none; later calls without it return that same
    // tag. The result has an ID3v2 tag before the audio and an ID3v1 tag after it, and neither may
    // be counted as frames.
    save_mp3(tagged, [](TagLib::MPEG::File& f) {
        f.ID3v2Tag(true)->setTitle("Front");
        f.ID3v2Tag()->addFrame(picture("image/png", "a picture that is not audio"));
        f.ID3v1Tag(true)->setTitle("Back");
    });
    // Damage in the middle of the stream: the frames after it still count.
    const std::string damaged = dir / "damaged.mp3";
    {
        std::ifstream in(fixture("vbr_no_header.mp3"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The 1000 bytes are inserted and nothing is overwritten, so all the audio data is still
        // present. An MPEG frame starts with eleven set bits, which a run of 5A bytes cannot
        // contain, so a search for the next frame has to pass over the whole run. The temporary
        // stream is closed at the end of this statement, before the file is read.
        std::ofstream(damaged, std::ios::binary)
            << bytes.substr(0, bytes.size() / 2) << std::string(1000, '\x5a')
            << bytes.substr(bytes.size() / 2);
    }
    struct row {
        std::string path;
        const char* audio_of;  // the fixture whose bytes are all the file's audio
        std::uint32_t sample_rate;
    };
    const row rows[] = {
        {fixture("vbr_no_header.mp3"), "vbr_no_header.mp3", 44100},
        {fixture("abr_no_header.mp3"), "abr_no_header.mp3", 32000},  // lame resamples
        {fixture("vbr_xing.mp3"), "vbr_xing.mp3", 44100},
        {tagged, "vbr_no_header.mp3", 44100},
        {damaged, "vbr_no_header.mp3", 44100},
    };
    for (const auto& [path, audio_of, sample_rate] : rows) {
        const auto info = read_audio_metadata(path);
        ASSERT_TRUE(info) << path << ": " << info.error();
        // A frame of 1152 samples lasts 26 ms at 44100 Hz and 36 ms at 32000 Hz, so this margin
        // covers only a few frames. A length guessed from the first frame's bitrate would
        // generally miss it.
        EXPECT_NEAR(info->duration_sec, 60.0, 0.1) << path;
        // The average uses the size of the plain fixture and not that of the file being read, so
        // added tags and damage do not enter the expected value. Bytes times 8, divided by seconds
        // and by 1000, gives kbit/s.
        const double average = static_cast<double>(audio_test::fs::file_size(fixture(audio_of))) * 8.0 /
                               info->duration_sec / 1000.0;
        // Over 60 s the margin of 1.5 kbit/s equals 11250 bytes; the 1000 inserted bytes come to
        // only 0.13 kbit/s.
        EXPECT_NEAR(info->bitrate, average, 1.5) << path;
        EXPECT_EQ(info->sample_rate, sample_rate) << path;
    }
}

// One tag supplies everything: ID3v2 if present, else APE, else ID3v1. Gaps in the chosen tag are
// not filled from the others, so each edit gives the losing tags values that would show up if they
// were mixed in.
TEST(ReadAudioMetadata, ChoosesThePrimaryTagElseTheFirst) {
    using edit = std::function<void(TagLib::MPEG::File&)>;
    const edit v2_without_picture_ape_with_one = [](TagLib::MPEG::File& f) {
        f.ID3v2Tag(true)->setTitle("V2 Title");
        f.ID3v2Tag()->setArtist("V2 Artist");
        f.APETag(true)->setTitle("Ape Title");
        // An APE cover item is a file name, a zero byte and then the picture. The explicit length
        // 9 counts 5 + 1 + 3 bytes; without it the text would end at the zero. This picture must
        // not be reported, because the ID3v2 tag wins and has none.
        f.APETag()->setData("Cover Art (Front)", TagLib::ByteVector("c.jpg\0abc", 9));
        f.ID3v1Tag(true)->setTitle("V1 Title");
    };
    const edit ape_and_v1 = [](TagLib::MPEG::File& f) {
        f.APETag(true)->setTitle("Ape Title");
        f.APETag()->setAlbum("Ape Album");
        // The first part is 6 bytes long, the name plus its closing zero, so only the bytes after
        // it may end up in the cover file.
        f.APETag()->setData(
            "Cover Art (Front)",
            TagLib::ByteVector("c.jpg\0", 6) +
                TagLib::ByteVector(jpeg_bytes.data(), static_cast<unsigned>(jpeg_bytes.size())));
        f.ID3v1Tag(true)->setTitle("V1 Title");
    };
    const edit v1_only = [](TagLib::MPEG::File& f) {
        f.ID3v1Tag(true)->setTitle("V1 Title");
        f.ID3v1Tag()->setArtist("V1 Artist");
    };
    // The ID3v2 tag exists but has no title. The title then comes from the file name and not from
    // ID3v1, and the spaces around the album are kept.
    const edit empty_title = [](TagLib::MPEG::File& f) {
        f.ID3v2Tag(true)->setAlbum(" Spaced ");
        f.ID3v1Tag(true)->setTitle("V1 Title");
    };
    // Two pictures compete. The back cover is added first and wins over the later front cover, so
    // position counts and the picture's role does not. Its declared type also wins over its GIF
    // bytes, whatever the letter case, which gives a png file.
    const edit pictures = [](TagLib::MPEG::File& f) {
        f.ID3v2Tag(true)->setTitle("Pictures");
        f.ID3v2Tag()->addFrame(
            picture("image/PNG", gif_bytes, TagLib::ID3v2::AttachedPictureFrame::BackCover));
        f.ID3v2Tag()->addFrame(picture("image/gif", "GIF89a other"));
    };
    // The inner lambda captures by value because the edit is stored in a row and run long after
    // this call has returned.
    const auto with_mime = [](const char* mime, std::string bytes = gif_bytes) {
        return edit(
            [mime, bytes](TagLib::MPEG::File& f) { f.ID3v2Tag(true)->addFrame(picture(mime, bytes)); });
    };

    struct row {
        const char* name;
        edit tags;
        const char* title;
        const char* artist;
        const char* album;
        const char* cover;  // the cover file's extension; nullptr: none
    };
    // The cover column shows two separate decisions. A declared type that names a known format
    // sets the extension, even over GIF bytes; an empty or unknown type leaves it to the bytes. In
    // either case bytes that are no picture at all, as in k.mp3, give no cover.
    const row rows[] = {
        {"a.mp3", v2_without_picture_ape_with_one, "V2 Title", "V2 Artist", "", nullptr},
        {"b.mp3", ape_and_v1, "Ape Title", "", "Ape Album", "jpg"},
        {"c.mp3", v1_only, "V1 Title", "V1 Artist", "", nullptr},
        {"live.set.mp3", empty_title, "live.set", "", " Spaced ", nullptr},
        {"e.mp3", pictures, "Pictures", "", "", "png"},
        // A type that names no picture format: the bytes tell it.
        {"f.mp3", with_mime(""), "f", "", "", "gif"},
        {"g.mp3", with_mime("image/x-art"), "g", "", "", "gif"},
        {"h.mp3", with_mime("image/jpg"), "h", "", "", "jpg"},
        {"i.mp3", with_mime("IMAGE/TIFF"), "i", "", "", "tiff"},
        {"j.mp3", with_mime("image/webp"), "j", "", "", "webp"},
        // The tag says it is a picture; its bytes are not one: no cover, no file.
        {"k.mp3", with_mime("image/jpeg", "<html>not a picture</html>"), "k", "", "", nullptr},
    };
    temp_dir dir, covers_dir;
    cover_folder covers(covers_dir / "covers");
    for (const auto& [name, tags, title, artist, album, cover] : rows) {
        const std::string path = dir.copy("untagged_cbr.mp3", name);
        save_mp3(path, tags);
        const auto info = read_audio_metadata(path, &covers);
        ASSERT_TRUE(info) << name << ": " << info.error();
        EXPECT_EQ(info->title, title) << name;
        EXPECT_EQ(info->artist, artist) << name;
        EXPECT_EQ(info->album, album) << name;
        // The audio is the same in every row, so a tag must not shift the bitrate from that of the
        // untagged file.
        EXPECT_EQ(info->bitrate, 128u) << name;
        if (!cover) {
            EXPECT_EQ(info->cover_art, std::nullopt) << name;
            continue;
        }
        ASSERT_TRUE(info->cover_art) << name;
        const auto prefix = std::string("asset://localhost/");
        // A reverse search limited to position 0 is a test for a prefix.
        ASSERT_EQ(info->cover_art->rfind(prefix, 0), 0u) << *info->cover_art;
        // The address names a file of that type in the covers folder holding the tag's first picture.
        std::string file;
        // Each file's address is computed and compared, so the test need not undo the escaping
        // inside the address.
        for (const auto& [n, bytes] : cover_files(covers_dir / "covers"))
            if (asset_address(audio_test::fs::path(covers_dir / "covers") / n) == *info->cover_art) file = n;
        ASSERT_FALSE(file.empty()) << name << " " << *info->cover_art;
        EXPECT_TRUE(file.ends_with(std::string(".") + cover)) << file;
        // The stored bytes must be the tag's own, unconverted. Most rows share the GIF bytes under
        // different extensions, so the same content declared as another type must exist as a
        // separate file.
        EXPECT_EQ(file_text(audio_test::fs::path(covers_dir / "covers") / file),
                  name == std::string("b.mp3") ? jpeg_bytes : gif_bytes)
            << name;
    }
    // Without a covers folder nothing is written and no record has a cover.
    const auto plain = read_audio_metadata(dir / "e.mp3");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->cover_art, std::nullopt);
}

TEST(ReadAudioMetadata, WaveTakesId3v2OverRiffInfo) {
    temp_dir dir;
    // both.wav gets two tags with different titles, info.wav only the RIFF INFO one, so the second
    // shows that INFO is used when there is no ID3v2 tag.
    const std::string both = dir.copy("tone.wav", "both.wav"), info_only = dir.copy("tone.wav", "info.wav");
    {
        TagLib::RIFF::WAV::File f(both.c_str());
        // In TagLib the general tag of a WAV file is its ID3v2 tag, so this line and the InfoTag
        // lines write to different chunks.
        f.tag()->setTitle("Id3 Title");
        f.InfoTag()->setTitle("Info Title");
        f.InfoTag()->setArtist("Info Artist");
        ASSERT_TRUE(f.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone));
        TagLib::RIFF::WAV::File g(info_only.c_str());
        g.InfoTag()->setTitle("Info Title");
        // StripOthers removes any ID3v2 chunk, which leaves INFO as the only tag in this copy.
        ASSERT_TRUE(g.save(TagLib::RIFF::WAV::File::Info, TagLib::File::StripOthers));
    }
    const auto a = read_audio_metadata(both), b = read_audio_metadata(info_only);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->title, "Id3 Title");
    // The INFO artist is not borrowed: once ID3v2 is chosen, its missing artist stays empty.
    EXPECT_EQ(a->artist, "");
    EXPECT_EQ(b->title, "Info Title");
    EXPECT_EQ(a->duration_sec, 2.0f);
    EXPECT_EQ(a->bitrate, 1411u);
}

}  // namespace

namespace {

// A recorder stopped short leaves the sizes it meant to write at the end: 0xFFFFFFFF or 0 in the RIFF and
// data sizes, the samples all there. Such files are read with the length their samples give.
TEST(ReadAudioMetadata, WaveWhoseSizesWereNeverWrittenInHasTheLengthOfItsSamples) {
    temp_dir dir;
    const std::string whole = file_text(fixture("tone.wav"));  // 2 s, 44.1 kHz, stereo, 16 bit
    // The chunk sizes are found from this position: the 4-byte id is followed by a 4-byte size,
    // and the samples start 8 bytes after the id.
    const std::size_t data = whole.find("data");
    ASSERT_NE(data, std::string::npos);
    // Builds a copy with both sizes replaced and cut bytes removed from its end. The RIFF size
    // stands at offset 4 and excludes the first 8 bytes of the file, hence whole.size() - 8 in the
    // short.wav row. That row cuts 176400 bytes, one second of 44100 frames of 4 bytes, so 1 s of
    // the 2 s remains although the header still claims all of it.
    const auto with_sizes = [&](std::uint32_t riff, std::uint32_t size, std::size_t cut = 0) {
        std::string bytes = whole.substr(0, whole.size() - cut);
        std::memcpy(bytes.data() + 4, &riff, 4);  // little-endian, as the file has it
        std::memcpy(bytes.data() + data + 4, &size, 4);
        return bytes;
    };
    struct row {
        const char* name;
        std::string bytes;
        float seconds;
    } rows[] = {
        {"max.wav", with_sizes(0xFFFFFFFFu, 0xFFFFFFFFu), 2.0f},
        {"zero.wav", with_sizes(0, 0), 2.0f},
        // Half the samples written, the planned sizes in the header.
        {"short.wav",
         with_sizes(static_cast<std::uint32_t>(whole.size() - 8),
                    static_cast<std::uint32_t>(whole.size() - data - 8), 176400),
         1.0f},
        // A stray byte after the last whole frame counts for nothing.
        {"odd.wav", with_sizes(0, 0) + "x", 2.0f},
    };
    for (const auto& r : rows) {
        std::ofstream(dir.path() / r.name, std::ios::binary) << r.bytes;
        const auto info = read_audio_metadata(dir / r.name);
        ASSERT_TRUE(info) << r.name << ": " << info.error();
        // Exact equality holds because the length is a whole number of frames over the sample
        // rate. In odd.wav the extra byte does not fill a 4-byte frame, so it adds nothing.
        EXPECT_EQ(info->duration_sec, r.seconds) << r.name;
        EXPECT_EQ(info->sample_rate, 44100u) << r.name;
        EXPECT_EQ(info->bitrate, 1411u) << r.name;
        EXPECT_EQ(info->title, audio_test::fs::path(r.name).stem().string()) << r.name;
    }
    // The folder import lists them all.
    const auto list = halvix::audio::scan_audio_folder(dir.path().string());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), std::size(rows));
}

// The limit counts characters, not bytes. The title is plain ASCII and ends up limit bytes long,
// while the artist's two-byte characters come to twice that. A short album passes through
// unchanged.
TEST(ReadAudioMetadata, TagTextsAreCutToTheLimit) {
    temp_dir dir;
    const std::string path = dir.copy("untagged_cbr.mp3", "long.mp3");
    const std::size_t limit = halvix::audio::k_tag_text_limit;
    {
        TagLib::MPEG::File f(path.c_str());
        f.ID3v2Tag(true)->setTitle(TagLib::String(std::string(2'000'000, 't')));
        // Two-byte characters: the cut falls between them, never inside one.
        std::string artist;
        for (std::size_t i = 0; i < limit + 10; ++i) artist += "\xC3\xA9";
        // The encoding must be named: TagLib would otherwise take the bytes as Latin-1 and turn
        // each two-byte character into two.
        f.ID3v2Tag()->setArtist(TagLib::String(artist, TagLib::String::UTF8));
        f.ID3v2Tag()->setAlbum("Short");
        ASSERT_TRUE(f.save(TagLib::MPEG::File::ID3v2));
    }
    const auto info = read_audio_metadata(path);
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(*info->title, std::string(limit, 't'));
    // Ten characters more than the limit were written. An even size that starts with a whole
    // character fits a cut made between characters.
    ASSERT_EQ(info->artist->size(), 2 * limit);
    EXPECT_EQ(info->artist->substr(0, 2), "\xC3\xA9");
    EXPECT_EQ(info->album, "Short");
}

}  // namespace
