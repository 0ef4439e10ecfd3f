/*
 * Drives a WebKit view it does not own: loads addresses, runs scripts and manages the scripts
 * injected into pages. Asynchronous calls carry their callback on the heap until WebKit reports
 * back. Injected scripts are kept in a map under ids handed to the caller, because removal needs
 * the same script object that was added.
 */
#include "webview.hpp"

#include "core/guarded.hpp"

namespace shell::platform::gtk {

namespace {

using done_fn = std::function<void(result<void>)>;

void on_called(GObject* view, GAsyncResult* res, gpointer data) {
    std::unique_ptr<done_fn> done(static_cast<done_fn*>(data));
    GError* raw_error = nullptr;
    // The returned value is dropped: the caller learns only whether the call succeeded. A script
    // exception or a rejected promise arrives as an error.
    g_ptr<JSCValue> value(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), res, &raw_error));
    g_error_ptr error(raw_error);
    detail::guarded("the page's answer", [&] {
        if (error)
            (*done)(fail(error->message));
        else
            (*done)({});
    });
}

}  // namespace

gtk_webview::~gtk_webview() = default;  // the view may be gone by now; the scripts are ours alone

void gtk_webview::load(const std::string& uri) {
    webkit_web_view_load_uri(m_view, uri.c_str());
}

void gtk_webview::reload() {
    webkit_web_view_reload(m_view);
}

std::string gtk_webview::uri() const {
    const char* current = webkit_web_view_get_uri(m_view);
    // WebKit gives null before anything has been loaded.
    return current ? current : "";
}

void gtk_webview::evaluate(const std::string& script) {
    // Without a callback neither the result nor a script error is reported; call_async is the way
    // to learn the outcome.
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

void gtk_webview::call_async(const std::string& body, std::function<void(result<void>)> done) {
    // The text is the body of an async function, so a promise it returns is awaited before `done`
    // runs.
    webkit_web_view_call_async_javascript_function(m_view, body.c_str(), static_cast<gssize>(body.size()),
                                                   nullptr, nullptr, nullptr, nullptr, &on_called,
                                                   new done_fn(std::move(done)));
}

user_script_id gtk_webview::add_user_script(const std::string& source, const std::string& origin) {
    // The pattern covers every path of the origin, and the null ends the list.
    const std::string pattern = origin + "/*";
    const char* allow[] = {pattern.c_str(), nullptr};
    // Injected at document start, the script runs before the page's own scripts; embedded frames
    // do not get it.
    g_unique<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr));
    // The content manager takes its own reference, so the one kept in m_scripts serves as the
    // handle for removal.
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(m_view), script.get());
    // Ids only count upwards, so that of a removed script is not handed out again.
    const auto id = m_next_script++;
    m_scripts.emplace(id, std::move(script));
    return id;
}

void gtk_webview::remove_user_script(user_script_id id) {
    auto it = m_scripts.find(id);
    // An unknown id, or one already removed, is ignored.
    if (it == m_scripts.end()) return;
    // The manager must let go first: erasing the entry drops the reference that the call needs.
    webkit_user_content_manager_remove_script(webkit_web_view_get_user_content_manager(m_view),
                                              it->second.get());
    m_scripts.erase(it);
}

}  // namespace shell::platform::gtk
