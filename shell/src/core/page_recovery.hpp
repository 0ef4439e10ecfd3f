#pragma once
#include <webkit/webkit.h>

#include <chrono>
#include <deque>
#include <string>

namespace shell::detail {

// Brings the page back after its web process has ended: the view reloads, and the reloaded document finds
// `window[Symbol.for('shell.webProcessRestart')]` = {reason} so the page can tell the user. A page whose
// process dies again and again is reloaded a few times only, never in a loop.
class page_recovery {
  public:
    page_recovery(WebKitWebView* view, std::string origin) : m_view(view), m_origin(std::move(origin)) {}
    ~page_recovery();
    page_recovery(const page_recovery&) = delete;
    page_recovery& operator=(const page_recovery&) = delete;

    // The view's "web-process-terminated"; answers whether a reload was started.
    bool on_terminated(WebKitWebProcessTerminationReason reason);
    // The view's load finished: a reloaded document has read its mark, later loads must not.
    void on_load_finished();

  private:
    void drop_mark();

    WebKitWebView* m_view;
    std::string m_origin;
    WebKitUserScript* m_mark = nullptr;
    std::deque<std::chrono::steady_clock::time_point> m_recent;
};

}  // namespace shell::detail
