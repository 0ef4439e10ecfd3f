/*
 * Stands in for a request from a web view so that a scheme handler can be run without one. The
 * test fixes the address, method and headers when it makes the request and passes it to the
 * handler, which answers through finish(). The reply is kept, and the test then reads its status,
 * headers and body from it.
 */
#pragma once
// A scheme request as a test makes it, keeping the reply it gets.
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/scheme.hpp"

namespace test_support {

class fake_scheme_request final : public shell::platform::scheme_request {
  public:
    fake_scheme_request(std::string uri, std::string method = "GET",
                        std::map<std::string, std::string> headers = {})
        : m_uri(std::move(uri)), m_method(std::move(method)), m_headers(std::move(headers)) {}

    std::string uri() const override { return m_uri; }
    // Left empty, so a handler tested with this class must work from uri().
    std::string path() const override { return {}; }
    std::string method() const override { return m_method; }
    // Names are compared exactly, including case, so a test must spell a header as the handler
    // asks for it.
    std::optional<std::string> header(std::string_view name) const override {
        auto it = m_headers.find(std::string(name));
        if (it == m_headers.end()) return std::nullopt;
        return it->second;
    }
    std::vector<std::uint8_t> body() override { return {}; }
    bool sent_by(const shell::platform::webview&) const override { return true; }
    // Counts each call and keeps the latest reply, so a test can notice a second answer.
    void finish(shell::platform::scheme_reply r) override {
        ++finished;
        reply = std::move(r);
    }

    // The value of a reply header; empty when absent.
    std::string reply_header(std::string_view name) const {
        // The first header of that name wins, and a header with an empty value looks the same as a
        // missing one.
        for (const auto& [n, v] : reply.headers)
            if (n == name) return v;
        return {};
    }

    // What the body streams: the file part's bytes as the platform would read them.
    std::string body_text() {
        // Reads from the descriptor's current offset, so the handler must have moved it to the
        // start of the range. Reading moves the offset on, so a second call would not return the
        // same bytes.
        if (auto* part = std::get_if<shell::platform::file_part>(&reply.body)) {
            std::string out(part->length, '\0');
            std::size_t got = 0;
            while (got < out.size()) {
                // One read may return fewer bytes than asked for, so the loop goes on until the
                // part is full.
                auto n = ::read(part->fd.get(), out.data() + got, out.size() - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            // When the file ends early or a read fails, the text is cut to what arrived, so a
            // comparison shows the shortfall.
            out.resize(got);
            return out;
        }
        if (auto* text = std::get_if<std::string>(&reply.body)) return *text;
        const auto& data = std::get<std::vector<std::uint8_t>>(reply.body);
        return {data.begin(), data.end()};
    }

    int finished = 0;
    shell::platform::scheme_reply reply;

  private:
    std::string m_uri, m_method;
    std::map<std::string, std::string> m_headers;
};

}  // namespace test_support
