/*
 * Lets WebDriver sessions attach to a web context and answers what they ask for. Construction
 * allows automation and connects the start signal; a session that starts is told the program's
 * name and version and gets a handler that calls the stored view callback on request. The handlers
 * hold a raw pointer to this object, so it must keep its address; its connections end with it.
 */
#include "automation.hpp"

#include <cstdio>

namespace shell::platform::gtk {

automation::automation(WebKitWebContext* context, automation_info info, std::function<WebKitWebView*()> view)
    : m_info(std::move(info)), m_view(std::move(view)) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    m_connections.push_back(connect_signal(context, "automation-started", &on_started, this));
}

void automation::on_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto& a = *static_cast<automation*>(self);
    g_unique<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
    webkit_application_info_set_name(info.get(), a.m_info.name.c_str());
    unsigned major = 0, minor = 0, micro = 0;
    // Parts that sscanf does not reach stay 0: "2.5" gives 2, 5, 0, and "1.4.2-beta" gives 1, 4,
    // 2.
    std::sscanf(a.m_info.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info.get(), static_cast<guint64>(major), static_cast<guint64>(minor),
                                        static_cast<guint64>(micro));
    webkit_automation_session_set_application_info(session, info.get());
    // The session drives the one view the program has.
    a.m_connections.push_back(connect_signal(session, "create-web-view", &on_create_web_view, self));
}

WebKitWebView* automation::on_create_web_view(WebKitAutomationSession*, gpointer self) {
    return static_cast<automation*>(self)->m_view();
}

}  // namespace shell::platform::gtk
