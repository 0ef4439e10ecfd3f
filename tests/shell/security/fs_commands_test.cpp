// File-system commands under a scope of the data folder and dialog picks, on a throw-away tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "plugins/fs/fs_access.hpp"
#include "scope_fixture.hpp"

namespace {

using shell::plugins::fs_detail::access;
using shell::plugins::fs_detail::run_command;

// The window "main" may use these commands inside the data folder, as an app grants them.
shell::permission_data data_folder_grants() {
    shell::permission_data d;
    // A command absent from this list is refused before it runs; the chmod case below depends on
    // that.
    for (const char* command :
         {"read_file", "read_text_file", "write_file", "write_text_file", "exists", "mkdir", "read_dir",
          "stat", "lstat", "remove", "rename", "copy_file", "truncate"})
        d.allowed[std::string("plugin:fs|") + command].push_back({{"main"}, true, 1});
    // The key 1 is the number given at the end of each grant above.
    d.command_scopes[1] = {{"$APPDATA/**"}, {}};
    d.global_scopes["fs"] = {{"$APPDATA", "$APPDATA/*", "$APPDATA/**"}, {}};
    return d;
}

// Gives each test its own tree and its own authority, so files written and picks added in one test
// do not reach the next.
class FsCommands : public testing::Test {
  protected:
    scope_test::tree t;
    shell::permission_authority authority{data_folder_grants()};

    // Takes a command from the scope lookup through to its result. An error is either the refusal
    // of a command that was not granted, "unsupported" when run_command has no result for the
    // name, or the command's own message.
    shell::result<shell::invoke_response> run(const std::string& command, nlohmann::json args,
                                              shell::bytes body = {}) {
        auto scope = authority.scope_of("main", true, "fs", command);
        if (!scope) return shell::fail(scope.error());
        shell::scope_patterns compiled;
        // The grants hold $APPDATA, which means nothing until it is replaced by this tree's data
        // folder. Only allow patterns are carried over, as the grants above have no deny patterns.
        for (const auto& p : scope->allow) compiled.allow.push_back(shell::expand_scope_pattern(p, t.data()));
        // The authority goes in beside the patterns, so files picked during the test count as
        // well.
        access fs(authority, std::move(compiled), command);
        shell::invoke_call call;
        call.name = "plugin:fs|" + command;
        call.args = std::move(args);
        call.body = std::move(body);
        call.window_label = "main";
        auto done = run_command(fs, call);
        if (!done) return shell::fail("unsupported");
        return std::move(*done);
    }

    // Fixture files hold their own relative path as text, so the result tells which file now lies
    // at a place. A file that cannot be opened reads as an empty string.
    std::string contents(const std::string& relative) {
        std::ifstream in(t.at(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(FsCommands, BinaryRoundTripInsideTheDataFolder) {
    // Holds zeros, bytes that are not valid UTF-8 and both line-end characters, which any handling
    // as text could damage.
    shell::bytes payload{0, 1, 2, 255, 254, 0, 10, 13};
    auto path = t.at("data/user_media/m.wav");
    // The fixture has no such folder, so it must be made before the write.
    ASSERT_TRUE(run("mkdir", {{"path", t.at("data/user_media")}, {"options", {{"recursive", true}}}}));
    // The JSON carries only a marker with the pair 0 and 8, the size of the payload; the bytes
    // themselves travel in the body.
    auto wrote =
        run("write_file", {{"path", path}, {"data", {{"__shell_bytes__", {0u, payload.size()}}}}}, payload);
    ASSERT_TRUE(wrote) << wrote.error();
    EXPECT_EQ(wrote->text, "null");
    auto read = run("read_file", {{"path", path}});
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->type, shell::invoke_response::kind::binary);
    EXPECT_EQ(read->data, payload);
}

TEST_F(FsCommands, OutsideTheScopeIsRefusedAndNothingIsTouched) {
    // Each row takes another road out of the scope: a plain path, `..`, a folder link, a dangling
    // link, a dot folder, and a new folder outside.
    struct {
        std::string command;
        std::string relative;
    } cases[] = {
        {"write_text_file", "outside/new.txt"},       {"write_text_file", "data/../outside/new.txt"},
        {"write_text_file", "data/out-link/new.txt"}, {"write_text_file", "data/dangling"},
        {"write_text_file", "data/.dot/new.txt"},     {"mkdir", "outside/newdir"},
    };
    for (const auto& c : cases) {
        auto given = t.at(c.relative);
        auto r = run(c.command, {{"path", given}, {"data", "x"}});
        ASSERT_FALSE(r) << c.relative;
        // The message must repeat the path as the caller wrote it, not the place it resolves to.
        EXPECT_EQ(r.error(), "forbidden path: " + given);
    }
    EXPECT_FALSE(std::filesystem::exists(t.at("outside/new.txt")));
    // This is where data/dangling points, so a write that followed the link would have created it.
    EXPECT_FALSE(std::filesystem::exists(t.at("outside/nowhere.txt")));
    EXPECT_FALSE(std::filesystem::exists(t.at("outside/newdir")));
    EXPECT_EQ(contents("data/.dot/x.txt"), "data/.dot/x.txt");

    auto read = run("read_text_file", {{"path", t.at("data/sub/secret-link")}});
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "forbidden path: " + t.at("data/sub/secret-link"));
}

TEST_F(FsCommands, APickedFileBecomesReachable) {
    auto secret = t.at("outside/secret.txt");
    // Refused first, so that the success below can only come from the pick.
    EXPECT_FALSE(run("read_text_file", {{"path", secret}}));
    authority.fs_additions().add_file(secret);
    auto read = run("read_text_file", {{"path", secret}});
    ASSERT_TRUE(read) << read.error();
    // The text is a JSON string, so the quotes belong to the answer.
    EXPECT_EQ(read->text, "\"outside/secret.txt\"");
    EXPECT_FALSE(run("read_text_file", {{"path", t.at("outside/music/one.mp3")}}));
}

// A FIFO without a writer (or reader) would block the plugins' worker for ever and a device never ends: both
// are refused before they are opened, even once picked.
TEST_F(FsCommands, APickedFifoOrDeviceIsRefusedUnread) {
    const auto fifo = t.at("outside/pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        // Picking the path puts it in scope, so the refusals below must come from the kind of
        // file. The exact messages confirm it, as a scope refusal would say "forbidden path".
        authority.fs_additions().add_file(path);
        for (const char* command : {"read_file", "read_text_file"}) {
            auto r = run(command, {{"path", path}});
            ASSERT_FALSE(r) << command << " " << path;
            EXPECT_EQ(r.error(), "failed to read " + path + ": not a regular file") << command;
        }
        // Nor is anything written to them, as a save dialog could pick them too.
        auto w = run("write_text_file", {{"path", path}, {"data", "x"}});
        ASSERT_FALSE(w) << path;
        EXPECT_EQ(w.error(), "failed to write " + path + ": not a regular file");
    }
}

TEST_F(FsCommands, EntriesAndRemovalsActOnLinksNotTheirTargets) {
    // Removing a link inside the folder removes the link, never what it points at.
    ASSERT_TRUE(run("remove", {{"path", t.at("data/sub/secret-link")}}));
    EXPECT_TRUE(std::filesystem::exists(t.at("outside/secret.txt")));
    // is_symlink looks at the entry itself without following it, so it tells whether the link is
    // gone.
    EXPECT_FALSE(std::filesystem::is_symlink(t.at("data/sub/secret-link")));
    // But a path through a link out of the folder is outside it.
    EXPECT_FALSE(run("remove", {{"path", t.at("data/out-link/secret.txt")}}));
    EXPECT_TRUE(std::filesystem::exists(t.at("outside/secret.txt")));

    auto list = run("read_dir", {{"path", t.at("data")}});
    ASSERT_TRUE(list) << list.error();
    auto entries = nlohmann::json::parse(list->text);
    // Stays false when the entry is missing from the list as well as when it is listed as a
    // folder, so either one fails the test.
    bool saw_link = false;
    for (const auto& e : entries)
        if (e["name"] == "out-link") saw_link = e["isSymlink"] == true && e["isDirectory"] == false;
    EXPECT_TRUE(saw_link) << list->text;

    auto exists = run("exists", {{"path", t.at("data/a.txt")}});
    ASSERT_TRUE(exists);
    EXPECT_EQ(exists->text, "true");
    ASSERT_TRUE(run("rename", {{"oldPath", t.at("data/a.txt")}, {"newPath", t.at("data/sub/a2.txt")}}));
    // The file still holds its old name as text, which proves that it was moved and not made anew.
    EXPECT_EQ(contents("data/sub/a2.txt"), "data/a.txt");
    // The source is in scope and the target is not: both ends are checked, and a refusal leaves
    // the source where it was.
    auto escape = run("rename", {{"oldPath", t.at("data/sub/a2.txt")}, {"newPath", t.at("outside/a2.txt")}});
    ASSERT_FALSE(escape);
    EXPECT_TRUE(std::filesystem::exists(t.at("data/sub/a2.txt")));
}

TEST_F(FsCommands, BadArgumentsAreClearErrors) {
    auto missing = run("read_file", nlohmann::json::object());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("invalid args `path` for command `read_file`"), std::string::npos);
    auto wrong = run("read_file", {{"path", 5}});
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().find("expected a string"), std::string::npos);
    // A plain list of numbers is not accepted as bytes, and the refusal comes before the file is
    // created.
    auto no_bytes = run("write_file", {{"path", t.at("data/x.bin")}, {"data", {1, 2, 3}}});
    ASSERT_FALSE(no_bytes);
    EXPECT_NE(no_bytes.error().find("invalid args `data`"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(t.at("data/x.bin")));
    // No grant names chmod, so the error comes from the scope lookup in run() and the path is
    // never looked at.
    auto refused = run("chmod", {{"path", t.at("data/a.txt")}});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("not allowed"), std::string::npos);
}

}  // namespace
