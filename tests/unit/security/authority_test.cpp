// The compiled allow-list as the shell's permission authority sees it.
#include <gtest/gtest.h>

#include "permissions.hpp"

namespace {

// Built on the first call and then shared by the tests. It is const, so no test can change the
// grants another one sees; a test that needs different data builds its own authority.
const shell::permission_authority& authority() {
    static const shell::permission_authority a(halvix::config::permission_grants());
    return a;
}

// One call as the authority is asked about it: the calling window, whether the page is local, and
// the module and command, followed by the expected answer.
struct call_case {
    const char* window;
    bool local;
    const char* module;
    const char* command;
    bool granted;
};

// Each refused row differs from a granted one in as little as possible. "mainx" shows that the
// window name must match whole, not just begin with "main", and the rows with `local` false repeat
// granted calls from a page that is not the app's own.
TEST(PermissionAuthority, GrantsAndRefusals) {
    const call_case cases[] = {
        {"main", true, "fs", "read_file", true},
        {"main", true, "fs", "write_file", true},
        {"main", true, "fs", "mkdir", true},
        {"main", true, "fs", "watch", true},
        {"main", true, "path", "resolve_directory", true},
        {"main", true, "path", "join", true},
        {"main", true, "dialog", "open", true},
        {"main", true, "dialog", "save", true},
        {"main", true, "event", "listen", true},
        {"main", true, "window", "show", true},
        {"main", true, "window", "start_dragging", true},
        {"main", true, "window", "internal_toggle_maximize", true},
        {"main", true, "http", "fetch", true},
        {"main", true, "updater", "download_and_install", true},
        {"main", true, "process", "restart", true},
        {"main", true, "notification", "is_permission_granted", true},
        {"main", true, "state", "load", true},
        {"main", true, "state", "write", true},
        {"main", true, "state", "clear", true},
        {"main", true, "state", "set_aside", true},
        {"main", true, "midi", "open", true},
        {"main", true, "midi", "send", true},
        // Setters outside the grants, unknown commands and modules.
        {"main", true, "window", "maximize", false},
        {"main", true, "window", "set_size", false},
        {"main", true, "window", "set_title", false},
        {"main", true, "window", "set_fullscreen", false},
        {"main", true, "fs", "chmod", false},
        {"main", true, "nope", "read_file", false},
        {"main", true, "", "", false},
        // Only the window `main` and the app's own pages.
        {"other", true, "fs", "read_file", false},
        {"mainx", true, "window", "show", false},
        {"", true, "path", "join", false},
        {"main", false, "fs", "read_file", false},
        {"main", false, "path", "join", false},
        {"main", false, "state", "load", false},
        {"other", true, "state", "write", false},
        {"main", true, "state", "drop", false},
        {"other", true, "midi", "open", false},
        {"main", false, "midi", "send", false},
    };
    for (const auto& c : cases) {
        auto r = authority().check(c.window, c.local, c.module, c.command);
        EXPECT_EQ(r.has_value(), c.granted)
            << c.window << " " << c.local << " " << c.module << "|" << c.command;
        // error() may be read only when the check failed. If a call is granted by mistake, the
        // comparison above has already reported it and this block is skipped. For the row with
        // empty names the text looked for is "plugin:|".
        if (!c.granted && !r) {
            // The refusal names the command.
            EXPECT_NE(r.error().find(std::string("plugin:") + c.module + "|" + c.command), std::string::npos)
                << r.error();
        }
    }
}

// These numbers pin the compiled list, so adding or removing a grant fails here until the counts
// are changed on purpose.
TEST(PermissionAuthority, AllowListShape) {
    const auto& data = authority().data();
    EXPECT_EQ(data.allowed.size(), 159u);
    EXPECT_TRUE(data.denied.empty());
    EXPECT_EQ(data.command_scopes.size(), 3u);
    ASSERT_EQ(data.global_scopes.size(), 1u);
    EXPECT_EQ(data.global_scopes.at("fs").allow,
              (std::vector<std::string>{"$APPDATA", "$APPDATA/*", "$APPDATA/**"}));
    for (const auto& [address, grants] : data.allowed) {
        // rfind with position 0 can match only at the start, which makes it a starts-with test
        // that does not search the rest of the string.
        ASSERT_EQ(address.rfind("plugin:", 0), 0u) << address;
        // One address may hold several grants, and each must be limited to the main window and to
        // local pages; a single wider grant would open the command to others.
        for (const auto& g : grants) {
            EXPECT_EQ(g.windows, std::vector<std::string>{"main"}) << address;
            EXPECT_TRUE(g.local_origin) << address;
        }
    }
    std::size_t fs_commands = 0;
    // The comparison adds 1 for a match and 0 otherwise. The bar is part of the prefix so that a
    // module whose name merely begins with "fs" is not counted.
    for (const auto& [address, grants] : data.allowed) fs_commands += address.rfind("plugin:fs|", 0) == 0;
    EXPECT_EQ(fs_commands, 24u);
}

TEST(PermissionAuthority, ScopeOfAGrantedCallUnitesGlobalAndCommandScopes) {
    // The comparison covers order and repeats: three global entries come first, then two equal
    // ones from the command scopes, five in all. Merging duplicates would fail this test.
    auto mkdir = authority().scope_of("main", true, "fs", "mkdir");
    ASSERT_TRUE(mkdir) << mkdir.error();
    // Global scope first, then the write group's and the folder-creation scope.
    EXPECT_EQ(mkdir->allow, (std::vector<std::string>{"$APPDATA", "$APPDATA/*", "$APPDATA/**", "$APPDATA/**",
                                                      "$APPDATA/**"}));
    EXPECT_TRUE(mkdir->deny.empty());

    // A granted command without a scope gives an empty scope, not an error, and the global entries
    // of fs do not leak into another module.
    auto path = authority().scope_of("main", true, "path", "join");
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->allow.empty());

    // A refused call gives an error instead of an empty scope, so the caller can tell "not
    // allowed" from "allowed without a scope".
    auto refused = authority().scope_of("main", true, "window", "maximize");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("plugin:window|maximize"), std::string::npos);
}

TEST(PermissionAuthority, DenialsWinOverGrants) {
    shell::permission_data d;
    // The data is made by hand because the compiled list has no denials. "*" grants the command to
    // both windows, while "secret*" matches only "secret-window", so that window meets a grant and
    // a denial at once and the denial must decide.
    d.allowed["plugin:fs|read_file"].push_back({{"*"}, true, std::nullopt});
    d.denied["plugin:fs|read_file"].push_back({{"secret*"}, true, std::nullopt});
    shell::permission_authority a(std::move(d));
    EXPECT_TRUE(a.check("main", true, "fs", "read_file"));
    EXPECT_FALSE(a.check("secret-window", true, "fs", "read_file"));
}

}  // namespace
