/*
 * Checks which addresses check_openable_address lets through: web, mail and telephone ones pass,
 * while other schemes and malformed addresses come back as an error whose text quotes the address.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugins/shell_open/address.hpp"

namespace {

using shell::plugins::check_openable_address;

TEST(OpenAddress, AcceptsWebMailAndTelephoneAddresses) {
    // The upper-case entry holds the check to ignoring case in the scheme.
    for (const char* address :
         {"https://example.com/", "http://example.com/a?b=c#d", "HTTPS://Example.com",
          "mailto:someone@example.com", "mailto:a@b.c?subject=Hi%20there", "tel:+15551234567"}) {
        EXPECT_TRUE(check_openable_address(address).has_value()) << address;
    }
}

TEST(OpenAddress, RefusesEveryOtherScheme) {
    // Besides foreign schemes, this covers text without a usable one: bare paths and hosts,
    // nothing at all, one slash after https, and a leading space, which is not trimmed.
    for (const char* address :
         {"file:///etc/passwd", "FILE:///etc/passwd", "ftp://example.com/", "javascript:alert(1)",
          "data:text/html,hi", "app://localhost/index.html", "smb://host/share", "/etc/passwd", "example.com",
          "", "https:/example.com", " https://example.com"}) {
        auto r = check_openable_address(address);
        ASSERT_FALSE(r.has_value()) << address;
        EXPECT_NE(r.error().find("refused to open"), std::string::npos) << r.error();
    }
}

TEST(OpenAddress, RefusesMalformedAddressesOfAllowedSchemes) {
    // A line break or tab refuses the whole address, even where the text before it would pass
    // alone.
    for (const char* address :
         {"https://", "mailto:", "tel:", "https:///path", "https://exa mple.com",
          "https://example.com/\n--new-window", "https://example.com/\t", "http://[::1"}) {
        EXPECT_FALSE(check_openable_address(address).has_value()) << address;
    }
}

TEST(OpenAddress, RefusalNamesTheAddress) {
    auto r = check_openable_address("file:///etc/passwd");
    ASSERT_FALSE(r.has_value());
    EXPECT_NE(r.error().find("\"file:///etc/passwd\""), std::string::npos) << r.error();
}

}  // namespace
