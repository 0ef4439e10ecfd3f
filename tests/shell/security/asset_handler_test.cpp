// The asset scheme as the page meets it: what it serves, with which status and headers, and which bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/fake_scheme_request.hpp"
#include "assetproto/asset_protocol.hpp"
#include "core/dropped_files.hpp"
#include "temp_folder.hpp"

namespace {

using shell::detail::asset_url_for;
using test_support::fake_scheme_request;

constexpr const char* k_origin = "app://localhost";

// Puts one file inside the served data folder and one in a folder beside it. Tests send requests
// through ask() and then look at the reply the fake request has kept.
class asset_handler : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(m_data / "media");
        // Each of the ten bytes is the digit of its own offset, so a body shows which part was
        // read.
        std::ofstream(m_data / "media" / "tone.wav") << "0123456789";
        std::ofstream(m_outside / "secret.wav") << "secret";
        // The only pattern covers the data folder, so a file in m_outside can be served only after
        // it is added to the authority.
        m_handler =
            shell::detail::make_asset_handler({{"$APPDATA/**"}, m_data.path(), m_authority, k_origin, {}});
    }

    std::shared_ptr<fake_scheme_request> ask(const std::filesystem::path& file, std::string method = "GET",
                                             std::map<std::string, std::string> headers = {}) {
        auto request =
            std::make_shared<fake_scheme_request>(asset_url_for(file), std::move(method), std::move(headers));
        // The count is read straight after the call, without waiting, so the handler has to answer
        // before it returns.
        m_handler(request);
        EXPECT_EQ(request->finished, 1) << "every request is answered once";
        return request;
    }

    test_support::temp_folder m_data{"asset-data"};
    test_support::temp_folder m_outside{"asset-outside"};
    // Shared with the handler, so that a test can change the scope after the handler is built.
    std::shared_ptr<shell::permission_authority> m_authority =
        std::make_shared<shell::permission_authority>(shell::permission_data{});
    shell::platform::scheme_handler m_handler;
};

TEST_F(asset_handler, a_file_in_scope_is_streamed_whole_with_cors_for_the_app_alone) {
    auto r = ask(m_data / "media" / "tone.wav");
    EXPECT_EQ(r->reply.status, 200u);
    EXPECT_EQ(r->reply.content_type, "audio/wav");
    EXPECT_EQ(r->reply_header("Access-Control-Allow-Origin"), k_origin);
    EXPECT_EQ(r->reply_header("Accept-Ranges"), "bytes");
    EXPECT_EQ(r->reply_header("Content-Length"), "10");
    EXPECT_EQ(r->body_text(), "0123456789");
}

TEST_F(asset_handler, byte_ranges_answer_their_part_or_416) {
    struct range_case {
        const char* range;
        unsigned status;
        const char* content_range;
        const char* body;
    };
    // With ten bytes, "7-" runs to the last offset, 9, and "-3" starts at 10 - 3 = 7, so both give
    // the same part. Offset 20 lies past the end, which gives 416 and only the size in
    // Content-Range.
    for (const auto& c : {range_case{"bytes=2-5", 206, "bytes 2-5/10", "2345"},
                          range_case{"bytes=7-", 206, "bytes 7-9/10", "789"},
                          range_case{"bytes=-3", 206, "bytes 7-9/10", "789"},
                          range_case{"bytes=20-30", 416, "bytes */10", ""}}) {
        SCOPED_TRACE(c.range);
        auto r = ask(m_data / "media" / "tone.wav", "GET", {{"Range", c.range}});
        EXPECT_EQ(r->reply.status, c.status);
        EXPECT_EQ(r->reply_header("Content-Range"), c.content_range);
        // The length is that of the part sent, not of the file: 4 for "2-5" and 0 for the 416
        // reply.
        EXPECT_EQ(r->reply_header("Content-Length"), std::to_string(std::string_view(c.body).size()));
        EXPECT_EQ(r->body_text(), c.body);
    }
}

TEST_F(asset_handler, what_is_not_a_readable_file_in_scope_is_refused_without_a_byte) {
    std::filesystem::create_directories(m_data / "folder");
    struct refusal_case {
        std::filesystem::path file;
        unsigned status;
    };
    // The file outside exists and still gets 403, so the status depends on scope there. Inside the
    // scope a missing file and a folder both get 404.
    for (const auto& c : {refusal_case{m_outside / "secret.wav", 403},
                          refusal_case{m_data / "missing.wav", 404}, refusal_case{m_data / "folder", 404}}) {
        SCOPED_TRACE(c.file.string());
        auto r = ask(c.file);
        EXPECT_EQ(r->reply.status, c.status);
        EXPECT_EQ(r->body_text(), "");
        EXPECT_EQ(r->reply_header("Content-Length"), "0");
    }
}

TEST_F(asset_handler, a_file_added_at_run_time_is_served_and_its_neighbours_are_not) {
    // The handler already exists here, so it has to consult the authority on each request. Adding
    // a file opens that one path and not its folder, hence the 403 for other.wav.
    m_authority->asset_additions().add_file(m_outside / "secret.wav");
    std::ofstream(m_outside / "other.wav") << "other";
    EXPECT_EQ(ask(m_outside / "secret.wav")->reply.status, 200u);
    EXPECT_EQ(ask(m_outside / "other.wav")->reply.status, 403u);
}

TEST_F(asset_handler, a_preflight_is_answered_with_the_methods_and_headers_allowed) {
    auto r = ask(m_data / "media" / "tone.wav", "OPTIONS");
    EXPECT_EQ(r->reply.status, 204u);
    EXPECT_EQ(r->reply_header("Access-Control-Allow-Methods"), "GET, HEAD, OPTIONS");
    EXPECT_EQ(r->reply_header("Access-Control-Allow-Headers"), "Range");
}

}  // namespace
