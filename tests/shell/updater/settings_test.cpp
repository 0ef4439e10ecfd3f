/*
 * Checks how the updater's JSON settings are read and how fetch_manifest words its failures. Keys
 * come from the minisign fixture, so a row about another fault does not fail because of its key.
 * The fetch test uses only the loopback and needs no server.
 */
#include "plugins/updater/settings.hpp"

#include <gtest/gtest.h>

#include "minisign_fixture.hpp"
#include "plugins/updater/fetch.hpp"

namespace {

using nlohmann::json;
using shell::updater::parse_settings;

TEST(updater_settings, an_https_endpoint_and_a_minisign_key_are_accepted) {
    auto key = updater_test::test_key::generate();
    // The JSON library makes an object of a braced list whose entries are all pairs that begin
    // with a text, and an array of the single address. The windows entry must not keep the
    // settings from being accepted.
    auto r = parse_settings({{"endpoints", {"https://127.0.0.1:8443/updates.json"}},
                             {"pubkey", key.setting()},
                             {"windows", {{"installMode", "passive"}}}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->endpoints, std::vector<std::string>{"https://127.0.0.1:8443/updates.json"});
    EXPECT_EQ(r->key.key_id, key.id);
    // No bundle was configured, and an empty value stands for that.
    EXPECT_TRUE(r->ca_bundle.empty());
}

TEST(updater_settings, faults_are_refused_with_their_text) {
    auto pubkey = updater_test::test_key::generate().setting();
    const struct {
        const char* name;
        // The nullptr of the first row becomes a JSON null, which is a value but not an object.
        json settings;
        std::string error;
    } cases[] = {
        {"not an object", nullptr, "the updater's settings are not an object"},
        {"no endpoints", {{"pubkey", pubkey}}, "the updater's settings have no `endpoints`"},
        {"http endpoint",
         {{"endpoints", {"http://updates.example/updates.json"}}, {"pubkey", pubkey}},
         "the updater endpoint \"http://updates.example/updates.json\" is not an https address"},
        {"no pubkey", {{"endpoints", {"https://h/updates.json"}}}, "the updater's settings have no `pubkey`"},
        {"bad pubkey",
         {{"endpoints", {"https://h/updates.json"}}, {"pubkey", "not a key"}},
         "the update public key is not valid base64"},
    };
    // The last row shows that a fault in the key passes through with the key parser's own text.
    for (const auto& c : cases) {
        auto r = parse_settings(c.settings);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name;
    }
}

TEST(updater_fetch, an_unreachable_server_says_fetch_and_an_http_address_is_refused) {
    shell::updater::fetch_options options;
    // Bounds the wait in case the connection is dropped silently and not refused.
    options.connect_timeout_s = 5;
    // Port 1 on the loopback: nothing listens there, so the connection is refused at once.
    auto r = shell::updater::fetch_manifest("https://127.0.0.1:1/updates.json", options);
    ASSERT_FALSE(r);
    // The page tells this text from a missing manifest's "(404 Not Found)": it must stay as it is.
    EXPECT_EQ(r.error(), "failed to fetch the update manifest: the update server cannot be reached");

    auto plain = shell::updater::fetch_manifest("http://127.0.0.1:1/updates.json", options);
    ASSERT_FALSE(plain);
    // An address turned away for its scheme must not read like an unreachable server, so the word
    // fetch has to be absent.
    EXPECT_EQ(plain.error().find("fetch"), std::string::npos) << plain.error();
    EXPECT_NE(plain.error().find("not https"), std::string::npos) << plain.error();
}

}  // namespace
