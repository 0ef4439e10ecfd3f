// The asset provider and how requests map to entries and content types.
#include "shell/assets.hpp"

#include <gtest/gtest.h>

// The entry exists under the requested key, so the empty answer comes from its bytes and not from
// a missing name.
TEST(asset_provider, a_corrupt_stream_gives_nothing) {
    std::vector<std::uint8_t> garbage = {0xff, 0xfe, 0x00, 0x13, 0x37};
    shell::asset_table t;
    t.entries.push_back({"/bad.js", {garbage.data(), garbage.size()}});
    shell::asset_provider provider(std::move(t));
    EXPECT_FALSE(provider.get("/bad.js"));
}

// An empty path, a bare slash and a slash with only a query all give the index page. Query and
// fragment are cut off, and a missing leading slash is added.
TEST(asset_key_for_path, maps_request_paths_to_keys) {
    struct row {
        const char* path;
        const char* key;
    } rows[] = {
        {"", "/index.html"},
        {"/", "/index.html"},
        {"index.html", "/index.html"},
        {"/index.html", "/index.html"},
        {"/logo.png?v=2", "/logo.png"},
        {"/favicon.ico?v=2#x", "/favicon.ico"},
        {"/a/b.js#frag", "/a/b.js"},
        {"/?q", "/index.html"},
    };
    for (const auto& r : rows) EXPECT_EQ(shell::asset_key_for_path(r.path), r.key) << r.path;
}

// The app's png type replaces the built-in one, and "/x.Scene" matches "scene" despite its
// capital. The dot in "/dir.v2/file" belongs to a folder, so that path counts as having no
// extension.
TEST(mime_type_for, follows_the_extension_case_ignored_the_apps_own_types_first) {
    const shell::content_types app_types = {{"scene", "application/zip"}, {"png", "image/x-app"}};
    struct row {
        const char* path;
        const char* type;
    } rows[] = {
        {"/index.html", "text/html"},
        {"/a.JS", "text/javascript"},
        {"/s.css", "text/css"},
        {"/i.jpg", "image/jpeg"},
        {"/f.ico", "image/x-icon"},
        {"/font.woff2", "font/woff2"},
        {"/x.Scene", "application/zip"},
        {"/i.png", "image/x-app"},
        {"/noext", "application/octet-stream"},
        {"/dir.v2/file", "application/octet-stream"},
    };
    for (const auto& r : rows) EXPECT_EQ(shell::mime_type_for(r.path, app_types), r.type) << r.path;
    // Without app types the same path falls back to the built-in type, which shows that the table
    // above caused the override.
    EXPECT_EQ(shell::mime_type_for("/i.png", {}), "image/png");
}
