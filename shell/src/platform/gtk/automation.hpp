#pragma once
// WebDriver sessions (WebKitWebDriver) drive the program's one view. Only with --automation.
#include <webkit/webkit.h>

#include <functional>
#include <string>
#include <vector>

#include "gobject.hpp"
#include "platform/desktop.hpp"

namespace shell::platform::gtk {

class automation {
  public:
    // Allows automation on `context`; each session that starts gets `info` and the view `view` answers.
    automation(WebKitWebContext* context, automation_info info, std::function<WebKitWebView*()> view);
    automation(const automation&) = delete;
    automation& operator=(const automation&) = delete;

  private:
    static void on_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* on_create_web_view(WebKitAutomationSession* session, gpointer self);

    automation_info m_info;
    std::function<WebKitWebView*()> m_view;
    std::vector<signal_connection> m_connections;
};

}  // namespace shell::platform::gtk
