// The app's own scheme: its files from the asset table, and the command bridge under /.shell/ipc/.
#include <libsoup/soup.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "application.hpp"

namespace shell::detail {

namespace {

constexpr std::string_view k_ipc_prefix = "/.shell/ipc/";

void respond(WebKitURISchemeRequest* request, unsigned status, std::string_view content_type, GBytes* body,
             std::initializer_list<std::pair<const char*, std::string>> headers = {}) {
    auto size = static_cast<gint64>(g_bytes_get_size(body));
    g_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
    g_bytes_unref(body);
    auto* response = webkit_uri_scheme_response_new(stream.get(), size);
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    std::string type(content_type);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    auto* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(h, "Content-Type", type.c_str());
    soup_message_headers_append(h, "Cache-Control", "no-store");
    for (const auto& [name, value] : headers) soup_message_headers_append(h, name, value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, h);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

GBytes* bytes_of(std::vector<std::uint8_t>&& data) {
    auto* owned = new std::vector<std::uint8_t>(std::move(data));
    return g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
        owned);
}

GBytes* bytes_of(std::string&& text) {
    auto* owned = new std::string(std::move(text));
    return g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
}

void finish_call(WebKitURISchemeRequest* request, invoke_response response) {
    using kind = invoke_response::kind;
    switch (response.type) {
        case kind::json:
            respond(request, 200, "application/json", bytes_of(std::move(response.text)),
                    {{"X-Shell-Reply", "json"}});
            break;
        case kind::binary:
            respond(request, 200, "application/octet-stream", bytes_of(std::move(response.data)),
                    {{"X-Shell-Reply", "bytes"}});
            break;
        case kind::error:
            respond(request, 200, "text/plain; charset=utf-8", bytes_of(std::move(response.text)),
                    {{"X-Shell-Reply", "error"}});
            break;
        case kind::none:
            break;  // the call never settles
    }
}

shell::bytes read_body(WebKitURISchemeRequest* request) {
    shell::bytes out;
    g_ptr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
    if (!body) return out;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        gssize n = g_input_stream_read(body.get(), chunk, sizeof chunk, nullptr, nullptr);
        if (n <= 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

std::string query_value(const std::string& query, std::string_view key) {
    std::string_view q = query;
    while (!q.empty()) {
        auto amp = q.find('&');
        auto part = q.substr(0, amp);
        auto eq = part.find('=');
        if (part.substr(0, eq) == key)
            return std::string(eq == std::string_view::npos ? "" : part.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        q.remove_prefix(amp + 1);
    }
    return {};
}

}  // namespace

void application::on_app_scheme(WebKitURISchemeRequest* request, gpointer self) {
    auto* app = static_cast<application*>(self);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::string p = path ? path : "/";
    std::string query;
    if (const char* q = uri ? std::strchr(uri, '?') : nullptr) {
        query = q + 1;
        if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    }
    if (p.rfind(k_ipc_prefix, 0) == 0) {
        app->serve_ipc(request, p.substr(k_ipc_prefix.size()), query);
        return;
    }
    app->serve_asset(request, p);
}

void application::serve_asset(WebKitURISchemeRequest* request, const std::string& path) {
    auto key = asset_key_for_path(path);
    auto data = m_context.assets ? m_context.assets->get(key) : std::nullopt;
    if (!data) {
        respond(request, 404, "text/plain", g_bytes_new_static("", 0));
        return;
    }
    respond(request, 200, mime_type_for(key, m_context.config.file_types), bytes_of(std::move(*data)));
}

bool application::from_app_page(WebKitURISchemeRequest* request) const {
    if (webkit_uri_scheme_request_get_web_view(request) != m_view) return false;
    const char* current = webkit_web_view_get_uri(m_view);
    return current && std::string_view(current).rfind(m_origin + "/", 0) == 0;
}

void application::serve_ipc(WebKitURISchemeRequest* request, const std::string& rest,
                            const std::string& query) {
    // Only the app's own top frame knows the token; anything else is refused before a command runs.
    auto slash = rest.find('/');
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (slash == std::string::npos || rest.substr(0, slash) != m_token || !from_app_page(request) ||
        !method || std::strcmp(method, "POST") != 0) {
        respond(request, 403, "text/plain", g_bytes_new_static("", 0));
        return;
    }
    std::unique_ptr<char, g_free_deleter> name(
        g_uri_unescape_string(rest.substr(slash + 1).c_str(), nullptr));
    invoke_call call;
    call.name = name ? name.get() : "";
    call.window_label = "main";
    call.body = read_body(request);
    if (query_value(query, "k") == "raw") {
        call.raw = true;
        call.args = nullptr;
    } else {
        std::size_t json_length = 0;
        auto n = query_value(query, "n");
        std::sscanf(n.c_str(), "%zu", &json_length);
        if (json_length > call.body.size()) json_length = call.body.size();
        auto parsed = nlohmann::json::parse(
            call.body.begin(), call.body.begin() + static_cast<long>(json_length), nullptr, false);
        if (parsed.is_discarded()) {
            finish_call(request, invoke_response::error("the call's arguments are not valid JSON"));
            return;
        }
        call.args = std::move(parsed);
        call.body.erase(call.body.begin(), call.body.begin() + static_cast<long>(json_length));
    }

    g_object_ref(request);
    route(std::move(call), [request](invoke_response response) {
        // The answer may come from any thread; WebKit is only touched on the main thread.
        auto shared = std::make_shared<invoke_response>(std::move(response));
        detail::post_to_main([request, shared] {
            finish_call(request, std::move(*shared));
            g_object_unref(request);
        });
    });
}

void application::run_command(const invoke_call& call, const reply_fn& reply) {
    invoke_response response;
    try {
        auto answer = m_parts.commands(m_handle, call);
        response =
            answer ? std::move(*answer) : invoke_response::error("Command " + call.name + " not found");
    } catch (const std::exception& e) {
        response = invoke_response::error(e.what());
    } catch (...) {
        response = invoke_response::error("the command failed");
    }
    if (response.type != invoke_response::kind::none) reply(std::move(response));
}

void application::route(invoke_call call, reply_fn reply) {
    constexpr std::string_view plugin_prefix = "plugin:";
    if (call.name.rfind(plugin_prefix, 0) != 0) {
        if (!m_parts.commands) {
            reply(invoke_response::error("Command " + call.name + " not found"));
            return;
        }
        const auto lane = m_parts.command_lanes ? m_parts.command_lanes(call.name) : command_lane::ordered;
        if (lane == command_lane::immediate) {
            run_command(call, reply);
            return;
        }
        // Other commands run off the main thread, one at a time per lane, in call order.
        auto& worker = lane == command_lane::long_running ? m_long_command_worker : m_command_worker;
        worker.post([this, call = std::move(call), reply = std::move(reply)] { run_command(call, reply); });
        return;
    }

    std::string_view rest = std::string_view(call.name).substr(plugin_prefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
        reply(invoke_response::error("Command " + call.name + " not found"));
        return;
    }
    std::string module(rest.substr(0, bar));
    std::string command(rest.substr(bar + 1));
    if (!m_context.authority) {
        reply(invoke_response::error(module + "." + command + " not allowed"));
        return;
    }
    if (auto allowed = m_context.authority->check(call.window_label, true, module, command); !allowed) {
        reply(invoke_response::error(allowed.error()));
        return;
    }
    auto it = m_plugin_by_name.find(module);
    if (it == m_plugin_by_name.end()) {
        reply(invoke_response::error("plugin " + module + " not found"));
        return;
    }
    // A plugin that throws still settles the call, and only once.
    auto settled = std::make_shared<std::atomic<bool>>(false);
    reply_fn once = [settled, reply = std::move(reply)](invoke_response r) {
        if (!settled->exchange(true)) reply(std::move(r));
    };
    try {
        it->second->invoke(command, std::move(call), once);
    } catch (const std::exception& e) {
        once(
            invoke_response::error(std::string("plugin:") + module + "|" + command + " failed: " + e.what()));
    }
}

}  // namespace shell::detail
