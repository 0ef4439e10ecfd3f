// asset://localhost/: local files for media elements and fetch(), streamed from disk.
#include "asset_protocol.hpp"

#include <libsoup/soup.h>

#include <cstring>

#include "asset_request.hpp"
#include "bounded_stream.hpp"
#include "core/gobject.hpp"
#include "shell/assets.hpp"

namespace shell::detail {

namespace {

constexpr const char* k_scheme = "asset";

struct asset_server {
    scope_patterns compiled;
    std::shared_ptr<const permission_authority> authority;
    std::string origin;
    content_types file_types;

    bool serves(const std::filesystem::path& resolved) const {
        if (compiled.forbids(resolved)) return false;
        return compiled.allows(resolved) || (authority && authority->asset_additions().allows(resolved));
    }
};

SoupMessageHeaders* cors_headers(const asset_server& server) {
    auto* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(h, "Access-Control-Allow-Origin", server.origin.c_str());
    soup_message_headers_append(h, "Access-Control-Expose-Headers",
                                "Content-Range, Content-Length, Accept-Ranges");
    soup_message_headers_append(h, "Vary", "Origin");
    return h;
}

void finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length, unsigned status,
            SoupMessageHeaders* headers, const char* content_type) {
    auto body = stream ? g_ptr<GInputStream>::ref(stream) : g_ptr<GInputStream>(g_memory_input_stream_new());
    auto* response = webkit_uri_scheme_response_new(body.get(), length);
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    webkit_uri_scheme_response_set_content_type(response, content_type);
    soup_message_headers_replace(headers, "Content-Type", content_type);
    soup_message_headers_replace(headers, "Content-Length", std::to_string(length).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

void empty(WebKitURISchemeRequest* request, const asset_server& server, unsigned status) {
    finish(request, nullptr, 0, status, cors_headers(server), "text/plain");
}

void serve(WebKitURISchemeRequest* request, const asset_server& server) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method && std::strcmp(method, "OPTIONS") == 0) {
        auto* h = cors_headers(server);
        soup_message_headers_append(h, "Access-Control-Allow-Methods", "GET, HEAD, OPTIONS");
        soup_message_headers_append(h, "Access-Control-Allow-Headers", "Range");
        finish(request, nullptr, 0, 204, h, "text/plain");
        return;
    }
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    auto path = asset_url_path(uri ? uri : "");
    auto resolved = path.empty() ? result<std::filesystem::path>(fail("no path")) : resolve_for_check(path);
    if (!resolved || !server.serves(*resolved)) {
        empty(request, server, 403);
        return;
    }

    g_ptr<GFile> file(g_file_new_for_path(resolved->c_str()));
    g_ptr<GFileInputStream> stream(g_file_read(file.get(), nullptr, nullptr));
    g_ptr<GFileInfo> info;
    if (stream)
        info = g_ptr<GFileInfo>(g_file_input_stream_query_info(
            stream.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE "," G_FILE_ATTRIBUTE_STANDARD_TYPE, nullptr,
            nullptr));
    if (!stream || !info || g_file_info_get_file_type(info.get()) != G_FILE_TYPE_REGULAR) {
        empty(request, server, 404);
        return;
    }
    auto size = static_cast<std::uint64_t>(g_file_info_get_size(info.get()));
    std::string type(mime_type_for(resolved->native(), server.file_types));

    const char* range_header = nullptr;
    if (auto* request_headers = webkit_uri_scheme_request_get_http_headers(request))
        range_header = soup_message_headers_get_one(request_headers, "Range");
    auto range = range_header ? parse_byte_range(range_header, size) : byte_range{};

    auto* headers = cors_headers(server);
    soup_message_headers_append(headers, "Accept-Ranges", "bytes");
    switch (range.type) {
        case byte_range::kind::whole:
            finish(request, G_INPUT_STREAM(stream.get()), static_cast<gint64>(size), 200, headers,
                   type.c_str());
            return;
        case byte_range::kind::unsatisfiable:
            soup_message_headers_append(headers, "Content-Range",
                                        ("bytes */" + std::to_string(size)).c_str());
            finish(request, nullptr, 0, 416, headers, type.c_str());
            return;
        case byte_range::kind::part:
            break;
    }
    if (!g_seekable_seek(G_SEEKABLE(stream.get()), static_cast<goffset>(range.first), G_SEEK_SET, nullptr,
                         nullptr)) {
        soup_message_headers_unref(headers);
        empty(request, server, 500);
        return;
    }
    auto content_range = "bytes " + std::to_string(range.first) + "-" +
                         std::to_string(range.first + range.length - 1) + "/" + std::to_string(size);
    soup_message_headers_append(headers, "Content-Range", content_range.c_str());
    auto* part = bounded_stream_new(G_INPUT_STREAM(stream.get()), range.length);
    finish(request, part, static_cast<gint64>(range.length), 206, headers, type.c_str());
    g_object_unref(part);
}

}  // namespace

void register_asset_protocol(WebKitWebContext* context, asset_protocol_setup setup) {
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, k_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, k_scheme);

    auto* server = new asset_server;
    for (const auto& p : setup.patterns)
        server->compiled.allow.push_back(expand_scope_pattern(p, setup.data_dir));
    server->authority = std::move(setup.authority);
    server->origin = std::move(setup.page_origin);
    server->file_types = std::move(setup.file_types);
    webkit_web_context_register_uri_scheme(
        context, k_scheme,
        +[](WebKitURISchemeRequest* request, gpointer data) {
            serve(request, *static_cast<asset_server*>(data));
        },
        server, +[](gpointer data) { delete static_cast<asset_server*>(data); });
}

}  // namespace shell::detail
