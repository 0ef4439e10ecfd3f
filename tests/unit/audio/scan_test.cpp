/*
 * Checks the folder scan: which files it lists, how deep it goes, in what order, and what it does
 * with links, unreadable entries and missing paths. The tests lay out files in a temp_dir, call
 * scan_audio_folder, and compare paths or whole records. Where order is not the point, the results
 * are sorted first, because a folder's listing order belongs to the file system. Other tests hold
 * scan_audio_folder_json and the dispatched commands to the same answers, so both forms of the
 * scan must change together.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_file.hpp"
#include "audio/cover_files.hpp"
#include "audio_fixtures.hpp"
#include "lib/dispatch.hpp"
#include "shell/path_text.hpp"

namespace {

namespace fs = std::filesystem;
using audio_test::fixture;
using audio_test::temp_dir;
using halvix::audio::scan_audio_folder;

// Uses EXPECT and not ASSERT because a function with a return value cannot contain a fatal
// assertion. A failed scan is recorded and yields an empty list; otherwise the paths keep the
// scan's own order.
std::vector<std::string> scanned_paths(const std::string& root) {
    const auto list = scan_audio_folder(root);
    EXPECT_TRUE(list) << list.error();
    std::vector<std::string> paths;
    if (list)
        for (const auto& info : *list) paths.push_back(info.path);
    return paths;
}

// Drops the folders and sorts, for tests that care only about which files were found.
std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(fs::path(p).filename().string());
    std::ranges::sort(out);
    return out;
}

TEST(ScanAudioFolder, FindsFilesUpToFourLevelsDeep) {
    temp_dir dir;
    // A file directly in the folder is on level 1 and a/b/c/l4.m4a on level 4, the last one
    // listed. The two deeper files must be left out.
    for (const char* rel :
         {"l1.mp3", "a/l2.flac", "a/b/l3.ogg", "a/b/c/l4.m4a", "a/b/c/d/l5.mp3", "a/b/c/d/e/l6.mp3"}) {
        // Each file gets content that fits its extension. The scan skips files it cannot read, so
        // a wrong source would make a file vanish for a reason other than its depth.
        const std::string ext = fs::path(rel).extension().string();
        const char* source = ext == ".flac"  ? "tagged.flac"
                             : ext == ".ogg" ? "vorbis.ogg"
                             : ext == ".m4a" ? "cover_png.m4a"
                                             : "untagged_cbr.mp3";
        dir.copy(source, rel);
    }
    EXPECT_EQ(names(scanned_paths(dir.path())),
              (std::vector<std::string>{"l1.mp3", "l2.flac", "l3.ogg", "l4.m4a"}));
}

TEST(ScanAudioFolder, LinksToFoldersAreNotFollowedLinksToFilesAreListedUnderTheirOwnPath) {
    temp_dir dir, elsewhere;
    elsewhere.copy("untagged_cbr.mp3", "far.mp3");
    dir.copy("untagged_cbr.mp3", "near.mp3");
    // far.mp3 can be reached in two ways, through this folder link and through the file link. Only
    // the file link may produce an entry, under the link's name.
    fs::create_directory_symlink(elsewhere.path(), dir.path() / "folder-link");
    fs::create_symlink(elsewhere / "far.mp3", dir.path() / "file-link.mp3");

    std::vector<std::string> got = scanned_paths(dir.path());
    std::ranges::sort(got);
    EXPECT_EQ(got, (std::vector<std::string>{dir / "file-link.mp3", dir / "near.mp3"}));

    // The starting path itself is followed when it is a link.
    fs::create_directory_symlink(dir.path(), elsewhere.path() / "start-link");
    // The two folders now link to each other, so a scan that followed inner folder links would go
    // round in circles. The paths start with the link as given, not with the folder it points to.
    got = scanned_paths(elsewhere / "start-link");
    std::ranges::sort(got);
    EXPECT_EQ(got, (std::vector<std::string>{elsewhere / "start-link/file-link.mp3",
                                             elsewhere / "start-link/near.mp3"}));
}

TEST(ScanAudioFolder, SkipsWhatCannotBeReadAndWhatIsNotAudio) {
    temp_dir dir;
    dir.copy("untagged_cbr.mp3", "good.mp3");
    // Each entry is unfit in its own way: noise with a good extension, Opus data named .ogg, an
    // extension that is not accepted, non-audio files, a FIFO, a dangling link and a folder with
    // an audio name. The hidden file is a valid Ogg and must be listed.
    dir.copy("random.mp3", "damaged.mp3");
    dir.copy("opus_named.ogg", "opus.ogg");
    dir.copy("opus_named.ogg", "real.opus");
    dir.copy("notes.txt", "notes.txt");
    dir.copy("cover.png", "cover.png");
    dir.copy("vorbis.ogg", ".hidden.ogg");
    ASSERT_EQ(::mkfifo((dir / "pipe.mp3").c_str(), 0644), 0);
    fs::create_symlink(dir / "gone.mp3", dir / "dangling.mp3");
    fs::create_directory(dir / "folder.mp3");

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(names(scanned_paths(dir.path())), (std::vector<std::string>{".hidden.ogg", "good.mp3"}));
    // A scan that opened the FIFO and waited for a writer would hang, so the time is checked as
    // well.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// The walk as the file system lists it: depth first, a folder's entries right after it.
void reference_walk(const std::string& folder, int depth, std::vector<std::string>& out) {
    DIR* d = ::opendir(folder.c_str());
    // A folder that cannot be opened adds nothing, just as the scan skips it.
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        // The entry type describes the entry itself, so a link to a folder is not DT_DIR and is
        // not entered.
        if (e->d_type == DT_DIR) {
            // The caller starts at depth 1, so files in a folder of depth 4 are the last to be
            // listed, the same limit as the scan's.
            if (depth < 4) reference_walk(path, depth + 1, out);
        } else {
            out.push_back(path);
        }
    }
    ::closedir(d);
}

TEST(ScanAudioFolder, AnswersInWalkOrderWhateverThreadReadsWhichFile) {
    temp_dir dir;
    const char* sources[] = {"untagged_cbr.mp3", "tagged.flac",   "vorbis.ogg",
                             "raw.aac",          "cover_png.m4a", "tone.wav"};
    const char* exts[] = {".mp3", ".flac", ".ogg", ".aac", ".m4a", ".wav"};
    for (int i = 0; i < 60; ++i) {
        // Spreads 60 files over the root, x/ and four folders below it. For i = 5 the folder is
        // x/y1/ (5 % 3 is 2, 5 % 4 is 1), and index 5 picks tone.wav and .wav. The two arrays must
        // stay in the same order for content and extension to agree.
        const std::string folder = i % 3 == 0 ? "" : i % 3 == 1 ? "x/" : "x/y" + std::to_string(i % 4) + "/";
        dir.copy(sources[i % 6], folder + "t" + std::to_string(i) + exts[i % 6]);
    }
    std::vector<std::string> expected;
    reference_walk(dir.path().string(), 1, expected);
    // Makes sure the reference itself is complete before the scan is measured against it.
    ASSERT_EQ(expected.size(), 60u);
    // Repeated because the order in which threads finish can differ from run to run, and a wrong
    // order might pass once by luck. The folder does not change in between.
    for (int round = 0; round < 3; ++round) EXPECT_EQ(scanned_paths(dir.path()), expected);
}

TEST(ScanAudioFolder, SingleFilesAndEmptyFolders) {
    temp_dir dir;
    fs::create_directory(dir / "empty");
    struct row {
        std::string path;
        std::size_t count;
    };
    // A path to a single file is scanned as a list of at most one. A file that is not audio or
    // cannot be read gives zero entries, not an error.
    const row rows[] = {
        {fixture("untagged_cbr.mp3"), 1}, {fixture("notes.txt"), 0}, {fixture("random.mp3"), 0},
        {fixture("opus_named.ogg"), 0},   {dir / "empty", 0},
    };
    for (const auto& [path, count] : rows) {
        const auto list = scan_audio_folder(path);
        ASSERT_TRUE(list) << path << ": " << list.error();
        EXPECT_EQ(list->size(), count) << path;
    }
    EXPECT_EQ(halvix::audio::to_json_text(*scan_audio_folder(dir / "empty")), "[]");
}

// The command writes its answer as it reads, covers straight from the tags' bytes: the text must be the
// list's, byte for byte, in walk order, for every case the list has.
TEST(ScanAudioFolder, CommandAnswerIsTheListsText) {
    temp_dir dir;
    // Pairs of source fixture and destination. They bring in a picture with and without a stated
    // type, a name that is not UTF-8, an unreadable file, a non-audio file and one on level 5,
    // below the limit.
    const char* files[][2] = {
        {"tagged.flac", "a/flac with png.flac"},
        {"cover_unknown.m4a", "a/b/unknown type.m4a"},
        {"vorbis.ogg", "v.ogg"},
        {"untagged_cbr.mp3", "a/b/c/\xff bad name.mp3"},
        {"raw.aac", "raw.aac"},
        {"random.mp3", "a/unreadable.mp3"},
        {"notes.txt", "notes.txt"},
        {"long_comment.ogg", "a/b/c/d/too deep.ogg"},
    };
    for (const auto& [from, to] : files) dir.copy(from, to);
    fs::create_directory(dir / "empty");
    for (const std::string& path :
         {dir.path().string(), dir / "a", dir / "v.ogg", dir / "notes.txt", dir / "empty", dir / "missing"}) {
        const auto list = scan_audio_folder(path);
        const auto answer = halvix::audio::scan_audio_folder_json(path);
        // Both forms must agree on failure too. The missing path takes the branch below, where
        // only the error texts are compared.
        ASSERT_EQ(bool(list), bool(answer)) << path;
        if (!list) {
            EXPECT_EQ(answer.error(), list.error());
            continue;
        }
        EXPECT_EQ(*answer, halvix::audio::to_json_text(*list)) << path;
    }
}

// Covers become files, each picture once, and the records carry their addresses.
TEST(ScanAudioFolder, CoversAreFilesNamedInTheRecords) {
    temp_dir dir, data;
    // Three of the files carry the same PNG, in two container formats, and the Ogg file has no
    // picture.
    dir.copy("tagged.flac", "a.flac");
    dir.copy("tagged.flac", "b/same picture.flac");
    dir.copy("cover_png.m4a", "c.m4a");
    dir.copy("vorbis.ogg", "d.ogg");
    halvix::audio::cover_folder covers(data / "covers");
    const auto list = scan_audio_folder(dir.path(), &covers);
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->size(), 4u);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(data / "covers")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);  // three files, one picture
    EXPECT_EQ(files[0].extension(), ".png");
    for (const auto& info : *list) {
        if (info.name == "d.ogg") {
            EXPECT_EQ(info.cover_art, std::nullopt);
            continue;
        }
        EXPECT_EQ(info.cover_art, halvix::audio::asset_address(files[0])) << info.name;
    }
    // The second scan meets a covers folder that already holds the picture and must give the same
    // address again.
    const auto answer = halvix::audio::scan_audio_folder_json(dir.path(), &covers);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, halvix::audio::to_json_text(*list));
    // No picture may be embedded in the answer as a data URL.
    EXPECT_EQ(answer->find("data:"), std::string::npos);
}

// The message repeats the path just as it was passed, a trailing slash included. A starting link
// whose target is gone counts as missing.
TEST(ScanAudioFolder, MissingPathIsTheOnlyError) {
    temp_dir dir;
    fs::create_symlink(dir / "gone", dir / "dangling");
    for (const std::string& path : {dir / "missing", dir / "missing.mp3", dir / "missing/", dir / "dangling",
                                    std::string("relative/nowhere"), fixture("notes.txt") + "/x"}) {
        const auto list = scan_audio_folder(path);
        ASSERT_FALSE(list) << path;
        EXPECT_EQ(list.error(), "Path does not exist: " + path);
    }
}

// Permission checks do not bind root, so the scan runs in a child that drops to an ordinary user then.
std::vector<std::string> scan_as_ordinary_user(const std::string& root, bool& ran) {
    int fds[2];
    ran = false;
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The group must be dropped first: once the user ID is no longer root, the process may not
        // change its group. When the tests already run as an ordinary user, nothing is changed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::string text;
        const auto list = scan_audio_folder(root);
        // The child leaves through _exit, so it runs none of the parent's destructors, which would
        // include removing the temporary folder. Codes 3, 4 and 5 tell which step failed.
        if (!list) ::_exit(4);
        for (const auto& info : *list) text += info.path + "\n";
        if (::write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(5);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    // The loop ends when read returns 0, which happens only once no write end is open; hence the
    // parent closed its own copy above. Reading comes before waitpid because a child with more
    // text than the pipe holds would block in write and never exit.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit with code 0 counts, so an empty result from a failed child is not
    // mistaken for an empty folder.
    ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::vector<std::string> paths;
    // Every path was sent with a newline after it, so each one ends at a newline and nothing is
    // left over.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        paths.push_back(text.substr(start, end - start));
    return paths;
}

TEST(ScanAudioFolder, UnreadableFolderIsSkippedAndItsSiblingsListed) {
    temp_dir dir;
    // The child may run as another user, who must be able to list and enter this folder.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    dir.copy("untagged_cbr.mp3", "a.mp3");
    dir.copy("untagged_cbr.mp3", "locked/hidden.mp3");
    dir.copy("untagged_cbr.mp3", "open/b.mp3");
    dir.copy("untagged_cbr.mp3", "zlast/c.mp3");
    // Done after the copies, since putting a file into a folder without permissions would fail for
    // an ordinary user.
    fs::permissions(dir / "locked", fs::perms::none);

    bool ran = false;
    auto got = scan_as_ordinary_user(dir.path().string(), ran);
    ASSERT_TRUE(ran) << "the scan could not be run as an ordinary user";
    std::ranges::sort(got);
    EXPECT_EQ(got, (std::vector<std::string>{dir / "a.mp3", dir / "open/b.mp3", dir / "zlast/c.mp3"}));

    // A starting folder that cannot be read gives the empty list, not an error.
    got = scan_as_ordinary_user(dir / "locked", ran);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(got.empty());
}

}  // namespace

namespace {

// A name that is not UTF-8 (here Latin-1, from an old disk) reaches the page as a text that names the
// same bytes: the page's read of the scanned path answers the file itself.
TEST(ScanAudioFolder, NameThatIsNotUtf8IsReadBackByteForByte) {
    temp_dir dir;
    // Both the folder and the file name hold bytes that are not valid UTF-8, so the text form has
    // to work for every part of the path.
    const std::string file = dir.copy("tone.wav", "caf\xE9/\xFF na\xEFve.wav");
    shell::app_handle app;
    app.identifier = "com.corvane.halvix";
    app.data_dir = dir.path() / "data";
    const auto call = [](std::string name, nlohmann::json args) {
        shell::invoke_call c;
        c.name = std::move(name);
        c.args = std::move(args);
        return c;
    };
    // The page holds the folder as the host gave it out: a dialog's pick has the same text.
    const auto scanned = halvix::dispatch_command(
        app, call("scan_audio_folder", {{"path", shell::path_to_text(dir.path().string())}}));
    ASSERT_TRUE(scanned && scanned->type == shell::invoke_response::kind::json) << scanned->text;
    const auto records = nlohmann::json::parse(scanned->text);
    ASSERT_EQ(records.size(), 1u) << scanned->text;
    const std::string text = records[0]["path"];
    // Each bad byte is written as a zero followed by the character with that number: E9 becomes 00
    // C3 A9, since U+00E9 is C3 A9 in UTF-8. The length 3 is needed because the literal starts
    // with a zero. A path cannot contain a zero byte, so the mark cannot be confused with a real
    // name.
    EXPECT_EQ(text, dir.path().string() + "/caf" + std::string("\0\xC3\xA9", 3) + "/" +
                        std::string("\0\xC3\xBF", 3) + " na" + std::string("\0\xC3\xAF", 3) + "ve.wav");
    EXPECT_EQ(records[0]["duration_sec"], 2.0);

    const auto read = halvix::dispatch_command(app, call("read_audio_file", {{"path", text}}));
    ASSERT_TRUE(read && read->type == shell::invoke_response::kind::binary) << read->text;
    std::ifstream in(file, std::ios::binary);
    const std::string want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Compared as a plain condition, so a failure does not print the whole file.
    EXPECT_TRUE(std::string(read->data.begin(), read->data.end()) == want);
    const auto meta = halvix::dispatch_command(app, call("get_audio_metadata", {{"path", text}}));
    ASSERT_TRUE(meta && meta->type == shell::invoke_response::kind::json) << meta->text;
    EXPECT_EQ(nlohmann::json::parse(meta->text)["path"], text);
    // An ordinary path is the same text as before.
    const std::string plain = dir.copy("tone.wav", "plain/Café.wav");
    const auto one = halvix::dispatch_command(app, call("scan_audio_folder", {{"path", plain}}));
    ASSERT_TRUE(one);
    // Valid UTF-8, accents included, needs no marks and comes back unchanged.
    EXPECT_EQ(nlohmann::json::parse(one->text)[0]["path"], plain);
}

}  // namespace
