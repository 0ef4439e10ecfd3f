#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "platform/webview.hpp"

namespace shell::detail {

// Brings the page back after its web process has ended: the view reloads, and the reloaded document finds
// `window[Symbol.for('shell.webProcessRestart')]` = {reason} so the page can tell the user. A page whose
// process dies again and again is reloaded a few times only, never in a loop.
class page_recovery {
  public:
    page_recovery(platform::webview& view, std::string origin) : m_view(view), m_origin(std::move(origin)) {}
    page_recovery(const page_recovery&) = delete;
    page_recovery& operator=(const page_recovery&) = delete;

    enum class outcome { reloaded, ignored, given_up };
    // The view's web process ended: reloads the page, unless the shell itself ended the process (ignored)
    // or it ended too often within a minute (given up: the window must say so).
    outcome on_terminated(platform::process_end reason);
    // The user asked for the interface again: a reload, and the count of recent ends starts afresh.
    void restart();
    std::size_t recent_ends() const { return m_recent.size() + 1; }
    const char* last_reason() const { return m_last_reason; }
    // The view's load finished: a reloaded document has read its mark, later loads must not.
    void on_load_finished();

  private:
    void reload(const char* reason);
    void drop_mark();

    platform::webview& m_view;
    std::string m_origin;
    std::optional<platform::user_script_id> m_mark;
    std::deque<std::chrono::steady_clock::time_point> m_recent;
    const char* m_last_reason = "terminated";
};

}  // namespace shell::detail
