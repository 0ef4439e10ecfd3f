// What an asset URL names and which bytes a Range header asks for.
#include "assetproto/asset_request.hpp"

#include <gtest/gtest.h>

namespace {

using shell::detail::asset_url_path;
using shell::detail::byte_range;
using shell::detail::parse_byte_range;

TEST(AssetUrl, PercentEncodedAbsolutePath) {
    // A NUL followed by U+00E9 stands for the single raw byte 0xE9, so %00%C3%A9 decodes to \xE9.
    // A NUL before a plain letter or at a spot with no such partner spoils the whole URL, as do
    // broken escapes and a foreign scheme or host.
    struct {
        const char* uri;
        // The decoded bytes, or an empty string when the URL names no file.
        const char* path;
    } cases[] = {
        {"asset://localhost/%2Fhome%2Fu%2Fa%20b.wav", "/home/u/a b.wav"},
        {"asset://localhost/%2fhome%2fu%2f%C3%A9.mp3", "/home/u/\xC3\xA9.mp3"},
        {"asset://localhost/%2Fx.wav?v=1#t", "/x.wav"},
        {"asset://localhost/home/u/x.wav", "/home/u/x.wav"},
        {"asset://localhost/%2Fa%00b", ""},                     // an escaped NUL names nothing
        {"asset://localhost/%2Fa%00%C3%A9.wav", "/a\xE9.wav"},  // but a byte of a path that is not UTF-8
        {"asset://localhost/%2Fa%00%C3%A9%00.wav", ""},
        {"asset://localhost/%2Fa%2", ""},
        {"asset://localhost/%zz", ""},
        {"asset://localhost/", ""},
        {"asset://evil.example/%2Fetc%2Fpasswd", ""},
        {"app://localhost/%2Fetc%2Fpasswd", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(asset_url_path(c.uri), c.path) << c.uri;
}

TEST(ByteRange, RangesOfAHundredByteFile) {
    using k = byte_range::kind;
    // An open end or one past the file is cut at byte 99: "90-500" starts at 90 and has 100 - 90 =
    // 10 bytes. A start at 100 or a suffix of zero cannot be met, while a reversed, multiple,
    // foreign or unreadable range is ignored and yields the whole file.
    struct {
        const char* header;
        k type;
        std::uint64_t first, length;
    } cases[] = {
        {"bytes=0-9", k::part, 0, 10},
        {"bytes=10-", k::part, 10, 90},
        {"bytes=0-", k::part, 0, 100},
        {"bytes=-10", k::part, 90, 10},
        {"bytes=-500", k::part, 0, 100},
        {"bytes=90-500", k::part, 90, 10},
        {"bytes= 5 - 6 ", k::part, 5, 2},
        {"bytes=99-99", k::part, 99, 1},
        {"bytes=100-", k::unsatisfiable, 0, 0},
        {"bytes=-0", k::unsatisfiable, 0, 0},
        {"bytes=9-3", k::whole, 0, 0},
        {"bytes=0-1,5-6", k::whole, 0, 0},
        {"items=0-9", k::whole, 0, 0},
        {"bytes=a-b", k::whole, 0, 0},
        {"", k::whole, 0, 0},
    };
    for (const auto& c : cases) {
        auto r = parse_byte_range(c.header, 100);
        EXPECT_EQ(r.type, c.type) << c.header;
        // The position is compared for a part only; the zeros in the other rows are fillers.
        if (c.type == k::part) {
            EXPECT_EQ(r.first, c.first) << c.header;
            EXPECT_EQ(r.length, c.length) << c.header;
        }
    }
    // An empty file has no byte 0, so even the widest range cannot be met.
    EXPECT_EQ(parse_byte_range("bytes=0-", 0).type, k::unsatisfiable);
}

}  // namespace
