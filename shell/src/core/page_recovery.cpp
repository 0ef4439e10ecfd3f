#include "page_recovery.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace shell::detail {

namespace {

constexpr std::size_t k_max_restarts = 3;
constexpr auto k_restart_window = std::chrono::seconds(60);

const char* reason_text(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED:
            return "crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return "exceeded-memory-limit";
        default:
            return "terminated";
    }
}

}  // namespace

page_recovery::~page_recovery() {
    // The view may be gone by now; the script is ours alone.
    if (m_mark) webkit_user_script_unref(m_mark);
}

bool page_recovery::on_terminated(WebKitWebProcessTerminationReason reason) {
    // The shell itself ended it: nothing to bring back.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return false;
    const auto now = std::chrono::steady_clock::now();
    while (!m_recent.empty() && now - m_recent.front() > k_restart_window) m_recent.pop_front();
    if (m_recent.size() >= k_max_restarts) {
        std::fprintf(stderr, "web process %s again; the page is not reloaded any more\n",
                     reason_text(reason));
        return false;
    }
    m_recent.push_back(now);
    std::fprintf(stderr, "web process %s; reloading the page\n", reason_text(reason));

    drop_mark();
    const nlohmann::json mark = {{"reason", reason_text(reason)}};
    const std::string source =
        "Object.defineProperty(window, Symbol.for('shell.webProcessRestart'), { value: "
        "Object.freeze(" +
        mark.dump() + ") });";
    const std::string pattern = m_origin + "/*";
    const char* allow[] = {pattern.c_str(), nullptr};
    m_mark = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(m_view), m_mark);
    webkit_web_view_reload(m_view);
    return true;
}

void page_recovery::on_load_finished() {
    drop_mark();
}

void page_recovery::drop_mark() {
    if (!m_mark) return;
    webkit_user_content_manager_remove_script(webkit_web_view_get_user_content_manager(m_view), m_mark);
    webkit_user_script_unref(m_mark);
    m_mark = nullptr;
}

}  // namespace shell::detail
