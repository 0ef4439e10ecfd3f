/*
 * Answers requests for a custom URI scheme from C++ code. Registration stores the handler with the
 * web context; each request is then wrapped in an object that holds a reference to it and is
 * passed to the handler, which may keep it and reply later. A reply becomes a stream with a known
 * length, either over a file descriptor or over memory, and is handed to WebKit with its status,
 * type and headers. The wrapper may be dropped on any thread, but its destruction is sent to the
 * main one.
 */
#include "scheme.hpp"

#include <libsoup/soup.h>

#include <cstring>

#include "core/guarded.hpp"
#include "fd_stream.hpp"
#include "gobject.hpp"
#include "platform/event_loop.hpp"
#include "webview.hpp"

namespace shell::platform::gtk {

namespace {

// Wraps a container in GBytes without copying its contents: the container moves to the heap, the
// GBytes points into its storage, and the free function deletes it with the last reference.
template <class T>
g_bytes_ptr bytes_of(T&& data) {
    auto* owned = new std::decay_t<T>(std::forward<T>(data));
    return g_bytes_ptr(g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::decay_t<T>*>(p); }, owned));
}

// The reply's body as a stream, and its length.
std::pair<g_ptr<GInputStream>, gint64> stream_of(scheme_reply& reply) {
    // A file part is streamed from its descriptor, which moves into the stream, so the file need
    // not be held in memory.
    if (auto* part = std::get_if<file_part>(&reply.body)) {
        const auto length = static_cast<gint64>(part->length);
        return {g_ptr<GInputStream>(fd_stream_new(std::move(part->fd), part->length)), length};
    }
    auto bytes = std::visit(
        [](auto& body) -> g_bytes_ptr {
            // The visitor must compile for every alternative of the variant. The file part has
            // been dealt with above, so this branch only satisfies the types.
            if constexpr (std::is_same_v<std::decay_t<decltype(body)>, file_part>)
                return {};
            else
                return bytes_of(std::move(body));
        },
        reply.body);
    // The length comes from the bytes, because the body itself has been moved from by now. The
    // stream keeps its own reference to them.
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes.get()));
    return {g_ptr<GInputStream>(g_memory_input_stream_new_from_bytes(bytes.get())), length};
}

class gtk_scheme_request final : public scheme_request {
  public:
    // The extra reference keeps the request alive after WebKit's callback returns, so that the
    // answer can come later.
    explicit gtk_scheme_request(WebKitURISchemeRequest* request)
        : m_request(g_ptr<WebKitURISchemeRequest>::ref(request)) {}

    std::string uri() const override { return text(webkit_uri_scheme_request_get_uri(m_request.get())); }
    std::string path() const override { return text(webkit_uri_scheme_request_get_path(m_request.get())); }
    std::string method() const override {
        return text(webkit_uri_scheme_request_get_http_method(m_request.get()));
    }

    std::optional<std::string> header(std::string_view name) const override {
        auto* headers = webkit_uri_scheme_request_get_http_headers(m_request.get());
        if (!headers) return std::nullopt;
        // A string_view need not end in a null character, which the C function relies on, hence
        // the temporary string.
        const char* value = soup_message_headers_get_one(headers, std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    }

    std::vector<std::uint8_t> body() override {
        std::vector<std::uint8_t> out;
        // A request without a body gives an empty vector.
        g_ptr<GInputStream> body(webkit_uri_scheme_request_get_http_body(m_request.get()));
        if (!body) return out;
        std::uint8_t chunk[64 * 1024];
        for (;;) {
            // Each read brings at most 64 KiB: a body of 150000 bytes takes at least three, such
            // as 65536, 65536 and 18928. Zero marks the end and a negative count an error; both
            // end the loop, and what was read so far is returned.
            gssize n = g_input_stream_read(body.get(), chunk, sizeof chunk, nullptr, nullptr);
            if (n <= 0) break;
            out.insert(out.end(), chunk, chunk + n);
        }
        return out;
    }

    bool sent_by(const webview& view) const override {
        // The cast gives null for another kind of webview, which then counts as not the sender.
        // Otherwise the native views are compared by identity.
        auto* ours = dynamic_cast<const gtk_webview*>(&view);
        return ours && webkit_uri_scheme_request_get_web_view(m_request.get()) == ours->native();
    }

    void finish(scheme_reply reply) override {
        // Only the body is moved out here; the status, type and headers of the reply are still
        // read below.
        auto [stream, length] = stream_of(reply);
        g_ptr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
        webkit_uri_scheme_response_set_status(response.get(), reply.status, nullptr);
        webkit_uri_scheme_response_set_content_type(response.get(), reply.content_type.c_str());
        auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        // Appending, unlike replacing, keeps both values when a header name occurs twice.
        for (const auto& [name, value] : reply.headers)
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
        // Comes last, since the response has to be complete when WebKit gets it.
        webkit_uri_scheme_request_finish_with_response(m_request.get(), response.get());
    }

  private:
    static std::string text(const char* s) { return s ? s : ""; }

    g_ptr<WebKitURISchemeRequest> m_request;
};

void on_request(WebKitURISchemeRequest* request, gpointer data) {
    // The handler belongs to the registration and is shared by its requests, so it is only
    // borrowed.
    auto& handler = *static_cast<scheme_handler*>(data);
    // WebKit is touched on the main thread only: a request held elsewhere is let go there.
    std::shared_ptr<scheme_request> held(new gtk_scheme_request(request), [](scheme_request* r) {
        // Runs in place of a plain delete when the last holder lets go. The posted closure owns
        // the object, so the WebKit reference is dropped when the main loop discards the closure.
        // A shared pointer keeps the closure copyable.
        post_to_main([owned = std::shared_ptr<scheme_request>(r)] {});
    });
    detail::guarded("scheme: a request", [&] { handler(std::move(held)); });
}

}  // namespace

void register_scheme(WebKitWebContext* context, const std::string& name, scheme_handler handler) {
    auto* security = webkit_web_context_get_security_manager(context);
    // Secure makes WebKit treat the scheme's content as coming from a secure origin, not as mixed
    // content; the CORS setting lets the scheme take part in cross-origin requests.
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
    // WebKit keeps the heap copy of the handler and calls the deleter when the registration goes.
    webkit_web_context_register_uri_scheme(
        context, name.c_str(), &on_request, new scheme_handler(std::move(handler)),
        +[](gpointer data) { delete static_cast<scheme_handler*>(data); });
}

}  // namespace shell::platform::gtk
