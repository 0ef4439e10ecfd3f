/*
 * Checks parse_semver and compare where comparing the texts would go wrong: numbers of different
 * length, pre-releases and build data. Malformed versions must be refused with an error that
 * quotes them.
 */
#include "plugins/updater/semver.hpp"

#include <gtest/gtest.h>

namespace {

using shell::updater::compare;
using shell::updater::parse_semver;

// As plain text, 1.1.10 would sort before 1.1.6 and beta.11 before beta.2. Other rows pin that a
// numeric identifier ranks below a worded one and that a longer pre-release ranks above its own
// beginning.
TEST(semver, orders_by_precedence) {
    // Each row: a < b.
    const std::pair<const char*, const char*> ascending[] = {
        {"1.1.5", "1.1.6"},
        {"1.1.6", "1.1.10"},
        {"1.1.6", "1.2.0"},
        {"1.9.9", "2.0.0"},
        {"1.2.0-rc.1", "1.2.0"},
        {"1.2.0-alpha", "1.2.0-alpha.1"},
        {"1.2.0-alpha.1", "1.2.0-alpha.beta"},
        {"1.2.0-alpha.beta", "1.2.0-beta"},
        {"1.2.0-beta.2", "1.2.0-beta.11"},
        {"1.2.0-beta.11", "1.2.0-rc.1"},
        {"1.1.6", "1.1.7-rc.1"},
        {"9.9.9", "10.0.0"},
        {"1.2.0-9", "1.2.0-a"},
    };
    // Each pair is compared in both directions, so an answer that ignores the order of its
    // arguments fails.
    for (auto [a, b] : ascending) {
        auto va = parse_semver(a), vb = parse_semver(b);
        ASSERT_TRUE(va && vb) << a << " " << b;
        EXPECT_TRUE(compare(*va, *vb) < 0) << a << " < " << b;
        EXPECT_TRUE(compare(*vb, *va) > 0) << b << " > " << a;
    }
}

TEST(semver, build_data_does_not_change_the_order) {
    auto a = parse_semver("1.1.6+build.7"), b = parse_semver("1.1.6");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(compare(*a, *b) == 0);
    // compare ignores the build data, but text() still gives it back.
    EXPECT_EQ(a->text(), "1.1.6+build.7");
}

TEST(semver, malformed_versions_are_refused) {
    // The last entry has a 20-digit number that does not fit in 64 bits; it must be refused and
    // not wrap around.
    for (const char* text :
         {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.-3", "1.2.3-", "1.2.3+", "1.2.3-01",
          "1.2.3-a..b", "1.2.3-a_b", " 1.2.3", "1.2.3 ", "a.b.c", "99999999999999999999.0.0"}) {
        auto v = parse_semver(text);
        ASSERT_FALSE(v) << '"' << text << '"';
        EXPECT_EQ(v.error(), "\"" + std::string(text) + "\" is not a semantic version");
    }
}

}  // namespace
