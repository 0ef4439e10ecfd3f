#pragma once
// Custom URL schemes answered by the shell: the app's own (its files and the page-to-host command road,
// POST with a body, answered in the reply) and the asset scheme. Both are secure and CORS-enabled.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/fs.hpp"

namespace shell::platform {

class webview;

// `length` bytes of an open file, from where its descriptor stands.
struct file_part {
    unique_fd fd;
    std::uint64_t length = 0;
};

struct scheme_reply {
    unsigned status = 200;
    std::string content_type;
    // Sent as they stand, in this order (Content-Type among them where the caller wants it sent).
    std::vector<std::pair<std::string, std::string>> headers;
    std::variant<std::vector<std::uint8_t>, std::string, file_part> body;
};

class scheme_request {
  public:
    virtual ~scheme_request() = default;
    virtual std::string uri() const = 0;
    virtual std::string path() const = 0;
    virtual std::string method() const = 0;
    virtual std::optional<std::string> header(std::string_view name) const = 0;
    // The request's body, read whole; empty for none.
    virtual std::vector<std::uint8_t> body() = 0;
    // Whether `view` sent it.
    virtual bool sent_by(const webview& view) const = 0;
    // Main thread, once. A request never finished never settles in the page.
    virtual void finish(scheme_reply reply) = 0;
};

// Main thread. The request may be kept and finished later; its last holder may let it go on any thread.
using scheme_handler = std::function<void(std::shared_ptr<scheme_request>)>;

}  // namespace shell::platform
