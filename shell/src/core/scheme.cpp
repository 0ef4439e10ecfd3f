// The app's own scheme: its files from the asset table, and the command bridge under /.shell/ipc/.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "application.hpp"
#include "platform/event_loop.hpp"

namespace shell::detail {

namespace {

// Paths under this prefix are calls and never reach the asset table.
constexpr std::string_view k_ipc_prefix = "/.shell/ipc/";

platform::scheme_reply reply_of(
    unsigned status, std::string content_type,
    std::variant<std::vector<std::uint8_t>, std::string, platform::file_part> body,
    std::initializer_list<std::pair<const char*, std::string>> headers = {}) {
    // The type is needed twice, in the reply and as a header, so it is copied here and moved only
    // afterwards.
    platform::scheme_reply reply{status, content_type, {}, std::move(body)};
    reply.headers.emplace_back("Content-Type", std::move(content_type));
    reply.headers.emplace_back("Cache-Control", "no-store");
    for (const auto& [name, value] : headers) reply.headers.emplace_back(name, value);
    return reply;
}

platform::scheme_reply refusal(unsigned status) {
    return reply_of(status, "text/plain", std::string());
}

// A failed command also travels with status 200; the X-Shell-Reply header is what tells an error
// from a result.
platform::scheme_reply reply_to_call(invoke_response response) {
    using kind = invoke_response::kind;
    switch (response.type) {
        case kind::json:
            return reply_of(200, "application/json", std::move(response.text), {{"X-Shell-Reply", "json"}});
        case kind::binary:
            return reply_of(200, "application/octet-stream", std::move(response.data),
                            {{"X-Shell-Reply", "bytes"}});
        case kind::error:
            return reply_of(200, "text/plain; charset=utf-8", std::move(response.text),
                            {{"X-Shell-Reply", "error"}});
        case kind::none:
            break;
    }
    return refusal(500);
}

void finish_call(platform::scheme_request& request, invoke_response response) {
    if (response.type == invoke_response::kind::none) return;  // the call never settles
    request.finish(reply_to_call(std::move(response)));
}

// %XX escapes undone; NULL when an escape is bad or names a NUL byte, as GLib's unescaping does.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: in "a%4" the escape starts at 1, and 1 + 2 reaches the size of
        // 3, so it is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, the slash.
        const char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return std::nullopt;
        out += c;
        i += 2;
    }
    return out;
}

// Gives the first match's value as written, with escapes left in place. A key without a value and
// a key that is absent both give an empty string.
std::string query_value(const std::string& query, std::string_view key) {
    std::string_view q = query;
    while (!q.empty()) {
        auto amp = q.find('&');
        // With no '&' left the length is npos, which takes the whole rest, so the last pair needs
        // no case of its own.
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

// Sends a request to the command bridge or to the asset table, by its path. The query is cut from
// the full URI, from the first '?' up to a '#', and only the bridge uses it.
void application::on_app_scheme(const std::shared_ptr<platform::scheme_request>& request) {
    const std::string uri = request->uri();
    std::string p = request->path();
    if (p.empty()) p = "/";
    std::string query;
    if (auto q = uri.find('?'); q != std::string::npos) {
        query = uri.substr(q + 1);
        if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    }
    if (p.starts_with(k_ipc_prefix)) {
        serve_ipc(request, p.substr(k_ipc_prefix.size()), query);
        return;
    }
    serve_asset(*request, p);
}

void application::serve_asset(platform::scheme_request& request, const std::string& path) {
    auto key = asset_key_for_path(path);
    // An app without an asset table answers 404 for every path, the same as for a missing file.
    auto data = m_context.assets ? m_context.assets->get(key) : std::nullopt;
    if (!data) {
        request.finish(refusal(404));
        return;
    }
    request.finish(
        reply_of(200, std::string(mime_type_for(key, m_context.config.file_types)), std::move(*data)));
}

// The request must come from the main window's view, and that view must be showing a page of the
// app's origin. Before the main window exists, the answer is no.
bool application::from_app_page(const platform::scheme_request& request) const {
    if (!m_main || !request.sent_by(m_main->view())) return false;
    return m_main->view().uri().starts_with(m_origin + "/");
}

// Takes a call apart and hands it to route. The path rest is "token/name"; the query says how to
// read the body: k=raw passes it on whole, otherwise the first n bytes are the JSON arguments and
// the bytes after them are what invoke_call::attachment reads.
void application::serve_ipc(const std::shared_ptr<platform::scheme_request>& request, const std::string& rest,
                            const std::string& query) {
    // Only the app's own top frame knows the token; anything else is refused before a command runs.
    auto slash = rest.find('/');
    if (slash == std::string::npos || rest.substr(0, slash) != m_token || !from_app_page(*request) ||
        request->method() != "POST") {
        request->finish(refusal(403));
        return;
    }
    invoke_call call;
    // A bad escape leaves the name empty, and route then treats the call as an app command, not a
    // plugin's.
    call.name = unescaped(rest.substr(slash + 1)).value_or("");
    call.window_label = "main";
    call.body = request->body();
    if (query_value(query, "k") == "raw") {
        call.raw = true;
        call.args = nullptr;
    } else {
        std::size_t json_length = 0;
        auto n = query_value(query, "n");
        // A missing or unreadable n leaves the length at 0; parsing no bytes fails, so the call is
        // answered with the JSON error below.
        std::sscanf(n.c_str(), "%zu", &json_length);
        // A length beyond the body would put the end iterator out of range.
        if (json_length > call.body.size()) json_length = call.body.size();
        auto parsed = nlohmann::json::parse(
            call.body.begin(), call.body.begin() + static_cast<long>(json_length), nullptr, false);
        if (parsed.is_discarded()) {
            finish_call(*request, invoke_response::error("the call's arguments are not valid JSON"));
            return;
        }
        call.args = std::move(parsed);
        // Attachment offsets count from the end of the JSON: with n=20 and a 50-byte body, 30
        // bytes stay and offset 0 is the former byte 20.
        call.body.erase(call.body.begin(), call.body.begin() + static_cast<long>(json_length));
    }

    route(std::move(call), [request](invoke_response response) {
        // The answer may come from any thread; the platform is only touched on the main thread.
        auto shared = std::make_shared<invoke_response>(std::move(response));
        // Sharing the response keeps this job copyable, as std::function requires, without copying
        // the response itself. The captured request stays alive until it is finished.
        platform::post_to_main([request, shared] { finish_call(*request, std::move(*shared)); });
    });
}

// Runs on the thread route picked. What the command throws becomes an error response here, because
// an exception leaving a worker's job would end the process.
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
    // Nothing is passed on for kind none, so the request stays open, as in finish_call.
    if (response.type != invoke_response::kind::none) reply(std::move(response));
}

// Picks who runs a call by its name. "plugin:module|command" goes to that plugin on the calling
// thread once the authority has agreed; other names go to the app's commands, on the calling
// thread or on one of two workers. A call turned away here is still settled, with an error.
void application::route(invoke_call call, reply_fn reply) {
    constexpr std::string_view plugin_prefix = "plugin:";
    if (call.name.rfind(plugin_prefix, 0) != 0) {
        if (!m_parts.commands) {
            reply(invoke_response::error("Command " + call.name + " not found"));
            return;
        }
        // Without a lane function every command is ordered. Long-running ones have a worker of
        // their own, so they do not hold up the ordered queue.
        const auto lane = m_parts.command_lanes ? m_parts.command_lanes(call.name) : command_lane::ordered;
        if (lane == command_lane::immediate) {
            run_command(call, reply);
            return;
        }
        // Other commands run off the main thread, one at a time per lane, in call order.
        auto& worker = lane == command_lane::long_running ? m_long_command_worker : m_command_worker;
        // The job owns the call and the reply, since it can run after route has returned.
        worker.post([this, call = std::move(call), reply = std::move(reply)] { run_command(call, reply); });
        return;
    }

    // For "plugin:a|b" the rest is "a|b" and the bar is at 1, giving module "a" and command "b".
    std::string_view rest = std::string_view(call.name).substr(plugin_prefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
        reply(invoke_response::error("Command " + call.name + " not found"));
        return;
    }
    // Copied out because rest points into call.name, and call is moved away when the plugin is
    // invoked.
    std::string module(rest.substr(0, bar));
    std::string command(rest.substr(bar + 1));
    // With no authority set, no plugin call is allowed.
    if (!m_context.authority) {
        reply(invoke_response::error(module + "." + command + " not allowed"));
        return;
    }
    // Asked before the plugin is looked up, so a refused call gets the authority's error whether
    // or not that plugin exists.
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
    // exchange returns the old value, so only the first answer gets through, even if two threads
    // answer together or a plugin answers and then throws.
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
