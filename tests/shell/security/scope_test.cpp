// The path scopes: compiled patterns over the data folder and this run's dialog picks.
#include "shell/scope.hpp"

#include <gtest/gtest.h>

#include "scope_fixture.hpp"

namespace {

using scope_test::tree;

TEST(GlobMatch, ComponentsWildcardsAndDotNames) {
    struct {
        const char* pattern;
        const char* path;
        bool match;
    } cases[] = {
        {"/d", "/d", true},
        {"/d/*", "/d/a", true},
        {"/d/*", "/d/a/b", false},
        {"/d/*", "/d", false},
        {"/d/**", "/d", true},
        {"/d/**", "/d/a/b/c", true},
        {"/d/*", "/d/.a", false},
        {"/d/**", "/d/.a", false},
        {"/d/**", "/d/a/.b/c", false},
        {"/d/**", "/d/a/b/.c", false},
        {"/d/.a/*", "/d/.a/b", true},
        {"/d/*.txt", "/d/x.txt", true},
        {"/d/*.txt", "/d/x.TXT", false},
        {"/D/**", "/d/a", false},
        {"/d/a?c", "/d/abc", true},
        {"/d/\\*", "/d/*", true},
        {"/d/\\*", "/d/x", false},
        {"/d/**/c", "/d/a/b/c", true},
        {"/d/**/c", "/d/c", true},
        {"d/**", "/d/a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::glob_match(c.pattern, c.path), c.match) << c.pattern << " vs " << c.path;
}

TEST(ScopeExpansion, DataFolderIsLiteralEvenWithGlobCharacters) {
    // The star in the folder's name is escaped and the pattern's own `**` is not.
    EXPECT_EQ(shell::expand_scope_pattern("$APPDATA/**", "/no/such/we*rd"), "/no/such/we\\*rd/**");
    EXPECT_TRUE(
        shell::glob_match(shell::expand_scope_pattern("$APPDATA/*", "/no/such/we*rd"), "/no/such/we*rd/f"));
    // Without the escape the folder's star would match the "i", and the scope would open a
    // different folder.
    EXPECT_FALSE(
        shell::glob_match(shell::expand_scope_pattern("$APPDATA/*", "/no/such/we*rd"), "/no/such/weird/f"));
    // The variable counts only as a whole name, so a longer name that starts with it is left
    // unexpanded.
    EXPECT_EQ(shell::expand_scope_pattern("$APPDATAX/*", "/d"), "$APPDATAX/*");
}

class CompiledScope : public testing::Test {
  protected:
    // Must come before global, whose initializers read the data folder from it.
    tree t;
    shell::scope_patterns global{{shell::expand_scope_pattern("$APPDATA", t.data()),
                                  shell::expand_scope_pattern("$APPDATA/*", t.data()),
                                  shell::expand_scope_pattern("$APPDATA/**", t.data())},
                                 {}};

    // The path is resolved first, so patterns see where it really leads and not how it is spelled.
    // A path that cannot be resolved is refused, and a forbidding pattern outweighs an allowing
    // one.
    bool allowed(const std::string& path) const {
        auto resolved = shell::resolve_for_check(path);
        return resolved && !global.forbids(*resolved) && global.allows(*resolved);
    }
};

TEST_F(CompiledScope, DataFolderAndBelowButNeverThroughDotNames) {
    struct {
        std::string path;
        bool allowed;
    } cases[] = {
        {"data", true},
        {"data/", true},
        {"data/a.txt", true},
        {"data/sub", true},
        {"data/sub/b.txt", true},
        {"data/sub/deep/c.txt", true},
        {"data/sub/deep/not-yet/new.bin", true},  // a save target that does not exist
        {"data/.hidden", false},
        {"data/.dot", false},
        {"data/.dot/x.txt", false},
        {"data/.dot/inner/y.txt", false},
        {"data/sub/.b", false},
        {"data/sub/.hid/z.txt", false},
        {"data/.new-dot/file", false},
        {"outside/secret.txt", false},
        {"outside", false},
        {"", false},
    };
    // The row with an empty path becomes the tree's root, the parent of the data folder; the line
    // below passes a truly empty string.
    for (const auto& c : cases) EXPECT_EQ(allowed(t.at(c.path)), c.allowed) << c.path;
    EXPECT_FALSE(allowed(""));
    EXPECT_FALSE(allowed(t.data().string() + "X"));  // a sibling whose name starts like the folder
    EXPECT_FALSE(allowed(t.data().string() + ".old/x"));
}

TEST_F(CompiledScope, DotDotDotAndLinksCannotLeave) {
    // Paths are folded as text first and links are followed after that. So
    // "data/out-link/../../outside/secret.txt" folds to "outside/secret.txt" without touching the
    // link and is refused as a plain path outside.
    struct {
        std::string path;
        bool allowed;
    } cases[] = {
        {"data/../outside/secret.txt", false},
        {"data/sub/../../outside/secret.txt", false},
        {"data/./sub/./b.txt", true},
        {"data/sub/../a.txt", true},
        {"data/sub/../.hidden", false},
        {"data/out-link/secret.txt", false},  // a folder link leading out
        {"data/out-link", false},
        {"data/sub/secret-link", false},   // a relative file link leading out
        {"data/dangling", false},          // a dangling link: writing it would create the target outside
        {"data/out-link/../a.txt", true},  // `..` folds before links are followed: data/a.txt
        {"data/out-link/../../outside/secret.txt", false},
        {"outside/data-link/a.txt", true},  // a link into the folder lands inside it
        {"outside/data-link/.hidden", false},
    };
    for (const auto& c : cases) EXPECT_EQ(allowed(t.at(c.path)), c.allowed) << c.path;
}

TEST(ResolveForCheck, RelativeAndMessyPaths) {
    tree t;
    // Repeated slashes collapse and "deep/.." cancels out, which leaves data/sub/b.txt.
    auto a = shell::resolve_for_check(t.at("data//sub///deep/../b.txt"));
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, t.data() / "sub/b.txt");
    auto rel = shell::resolve_for_check("no-such-relative-name");
    ASSERT_TRUE(rel);
    EXPECT_TRUE(rel->is_absolute());
    // The length is passed so that the NUL is part of the string; a path holding it like this has
    // no resolved form.
    EXPECT_FALSE(shell::resolve_for_check(std::string("a\0b", 3)));
    EXPECT_EQ(*shell::resolve_for_check("/"), "/");
    // There is nothing above the root, so `..` stays there.
    EXPECT_EQ(*shell::resolve_for_check("/.."), "/");
}

TEST(RuntimeScope, PicksOfFilesFoldersAndSavePaths) {
    tree t;
    shell::runtime_scope scope;
    // Resolves before asking, as the scope compares resolved paths. That is how a file picked
    // under one path is found again through a link.
    auto allows = [&](const std::string& relative) {
        auto r = shell::resolve_for_check(t.at(relative));
        return r && scope.allows(*r);
    };

    // Outside every scope before the pick, inside after it; nothing else comes along.
    EXPECT_FALSE(allows("outside/secret.txt"));
    scope.add_file(t.at("outside/secret.txt"));
    EXPECT_TRUE(allows("outside/secret.txt"));
    EXPECT_TRUE(allows("data/out-link/secret.txt"));  // the same file by another road
    EXPECT_FALSE(allows("outside/secret.txt.bak"));
    EXPECT_FALSE(allows("outside"));

    // A save path before it exists.
    EXPECT_FALSE(allows("outside/new/export.scene"));
    // Neither the file nor its folder exists, so the path has to resolve to the same place when
    // added and when checked.
    scope.add_file(t.at("outside/new/export.scene"));
    EXPECT_TRUE(allows("outside/new/export.scene"));
    EXPECT_FALSE(allows("outside/new/other.scene"));
}

TEST(RuntimeScope, FolderWithAndWithoutRecursion) {
    tree t;
    // The same folder is added to both, so a difference between the two columns comes from the
    // recursion flag alone.
    shell::runtime_scope direct, recursive;
    direct.add_folder(t.at("outside/music"), false);
    recursive.add_folder(t.at("outside/music"), true);
    // Without recursion the folder and its direct entries are open: "album" itself is allowed, but
    // not the file in it. Recursion goes further down but still stops at the dot folder ".cache".
    // "musicals" shows that a shared beginning of a name is not enough.
    struct {
        std::string path;
        bool direct, recursive;
    } cases[] = {
        {"outside/music", true, true},
        {"outside/music/one.mp3", true, true},
        {"outside/music/album", true, true},
        {"outside/music/album/two.mp3", false, true},
        {"outside/music/album/cd1/three.mp3", false, true},
        {"outside/music/album/.cache/four.mp3", false, false},
        {"outside/music/../secret.txt", false, false},
        {"outside/musicals/x", false, false},
        {"outside", false, false},
    };
    for (const auto& c : cases) {
        auto r = shell::resolve_for_check(t.at(c.path));
        // Stops here on failure, because the lines below dereference the result.
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(direct.allows(*r), c.direct) << c.path;
        EXPECT_EQ(recursive.allows(*r), c.recursive) << c.path;
    }
}

}  // namespace
