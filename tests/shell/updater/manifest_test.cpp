/*
 * Checks read_manifest, which takes a manifest text, the running version and a platform name and
 * ends in one of three ways: an error, a success with nothing to offer, or a success with an
 * offer. A helper builds a valid manifest in which a test replaces one piece, so that each fault
 * stands alone. The address check that package links must pass is also tested directly.
 */
#include "plugins/updater/manifest.hpp"

#include <gtest/gtest.h>

namespace {

using shell::updater::read_manifest;

// The arguments are pasted into the JSON unescaped, so extra must bring its own leading comma and
// entry must be a complete JSON value. An extra that repeats a key, such as a second notes, comes
// after the built-in one, and the JSON parser keeps the later value.
std::string manifest(
    const std::string& version, const std::string& extra = "",
    const std::string& entry = R"({"url": "https://example.test/app-9.9.9", "signature": "c2ln"})") {
    return R"({"version": ")" + version + R"(", "notes": "Faster pads", "pub_date": "2026-12-01T10:00:00Z")" +
           extra + R"(, "platforms": {"linux-x86_64": )" + entry + "}}";
}

TEST(manifest, a_newer_version_is_offered_with_its_package) {
    auto r = read_manifest(manifest("9.9.9"), "1.1.6", "linux-x86_64");
    ASSERT_TRUE(r) << r.error();
    // Two layers are opened here: the outer one says the manifest could be read, the inner one
    // that it holds something to offer.
    ASSERT_TRUE(*r);
    const auto& offer = **r;
    EXPECT_EQ(offer.version, "9.9.9");
    EXPECT_EQ(offer.notes, "Faster pads");
    EXPECT_EQ(offer.pub_date, "2026-12-01T10:00:00Z");
    EXPECT_EQ(offer.url, "https://example.test/app-9.9.9");
    EXPECT_EQ(offer.signature, "c2ln");
    // raw is the manifest's JSON from its root, not just the entry of the chosen platform.
    EXPECT_EQ(offer.raw["platforms"]["linux-x86_64"]["signature"], "c2ln");
}

TEST(manifest, notes_and_date_may_be_missing) {
    auto r = read_manifest(R"({"version": "1.2.0", "platforms": {"linux-x86_64": {"url": "https://h/p",
                              "signature": "c2ln"}}})",
                           "1.1.6", "linux-x86_64");
    // The error may be asked for only when r failed, so a success without an offer prints an empty
    // text instead.
    ASSERT_TRUE(r && *r) << (r ? "" : r.error());
    EXPECT_EQ((*r)->notes, "");
    // Absent notes turn into an empty text, but an absent date stays absent.
    EXPECT_FALSE((*r)->pub_date);
}

TEST(manifest, older_equal_and_pre_release_versions_are_not_offered) {
    // Measured against 1.1.6, these are the same version, two lower ones, a pre-release that ranks
    // below its release, and one that differs only in build data and so counts as equal.
    for (const char* v : {"1.1.6", "1.1.5", "0.9.0", "1.1.6-rc.1", "1.1.6+rebuild"}) {
        auto r = read_manifest(manifest(v), "1.1.6", "linux-x86_64");
        ASSERT_TRUE(r) << v << ": " << r.error();
        EXPECT_FALSE(*r) << v;
    }
    // Nothing is offered, so a missing package for this platform does not matter.
    auto r = read_manifest(R"({"version": "1.0.0", "platforms": {}})", "1.1.6", "linux-x86_64");
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
}

TEST(manifest, faults_are_refused_with_their_text) {
    // Each error is the complete text and is compared for equality, so a change of wording has to
    // be made here as well.
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"not JSON", "<html>Not here</html>", "the update manifest is not valid JSON"},
        {"not an object", "[1, 2]", "the update manifest is not a JSON object"},
        {"no version", R"({"platforms": {}})", "the update manifest has no `version`"},
        {"version not a text", R"({"version": 2})", "the update manifest's `version` is not a text"},
        {"malformed version", manifest("1.2"),
         "the update manifest's version \"1.2\" is not a semantic version"},
        {"prefixed version", manifest("v9.9.9"),
         "the update manifest's version \"v9.9.9\" is not a semantic version"},
        {"notes not a text", manifest("9.9.9", R"(, "notes": 5)"),
         "the update manifest's `notes` is not a text"},
        {"no platforms", R"({"version": "9.9.9"})", "the update manifest has no `platforms` object"},
        {"no package for this platform",
         R"({"version": "9.9.9", "platforms": {"darwin-x86_64": {"url": "https://h/p", "signature": "s"}}})",
         "the update manifest has no package for linux-x86_64"},
        {"http package", manifest("9.9.9", "", R"({"url": "http://h/p", "signature": "s"})"),
         "the update manifest's linux-x86_64 entry: `url` is not an https address"},
        {"no url", manifest("9.9.9", "", R"({"signature": "s"})"),
         "the update manifest's linux-x86_64 entry: `url` is not an https address"},
        {"no signature", manifest("9.9.9", "", R"({"url": "https://h/p"})"),
         "the update manifest's linux-x86_64 entry: `signature` is missing"},
    };
    // Rows about platforms and packages use 9.9.9 because a version that is not newer than 1.1.6
    // ends without an offer before the package matters, and the fault would go unseen.
    for (const auto& c : cases) {
        auto r = read_manifest(c.text, "1.1.6", "linux-x86_64");
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name;
    }
}

TEST(manifest, https_addresses) {
    using shell::updater::is_https_address;
    // The scheme is matched without regard to case, and a numeric host with a port is accepted.
    EXPECT_TRUE(is_https_address("https://updates.example/updates.json"));
    EXPECT_TRUE(is_https_address("HTTPS://127.0.0.1:8443/updates.json"));
    // Three of these have the right scheme but no host: nothing follows the slashes, or a path or
    // a port follows them directly.
    for (const char* url : {"http://updates.example/updates.json", "https://", "https:///updates.json",
                            "ftp://h/updates.json", "updates.json", "https://:443/x"})
        EXPECT_FALSE(is_https_address(url)) << url;
}

}  // namespace
