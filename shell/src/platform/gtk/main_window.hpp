#pragma once
// The application's one window: its webview inside a stack (the page, or the notice that the page is gone),
// the window's colour before the page paints, and the view's navigation policy.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

#include "gobject.hpp"
#include "platform/desktop.hpp"
#include "platform/window.hpp"
#include "webview.hpp"
#include "window_ops.hpp"

namespace shell::platform::gtk {

class main_window final : public platform::window {
  public:
    // Builds the window of `cfg` in `app`, its view in `context` and `session`; not yet shown.
    main_window(GtkApplication* app, WebKitWebContext* context, WebKitNetworkSession* session,
                const window_setup& setup, const window_config& cfg, const std::string& icon_name,
                window_events events);
    ~main_window() override;
    main_window(const main_window&) = delete;
    main_window& operator=(const main_window&) = delete;

    platform::webview& view() override { return m_webview; }
    window_ops& ops() override { return *m_ops; }
    void present() override;
    void show_as_configured() override;
    void show_notice(const notice_text& text, std::function<void()> restart,
                     std::function<void()> quit) override;
    void show_page() override;
    void accept_file_drops(std::shared_ptr<drop_sink> sink) override;

    GtkWindow* native() const { return m_window; }
    WebKitWebView* native_view() const { return m_view; }

  private:
    static gboolean on_close_request(GtkWindow* window, gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);

    window_config m_config;
    window_events m_events;
    std::string m_origin;
    GtkWindow* m_window = nullptr;    // owned by the GTK application once created
    WebKitWebView* m_view = nullptr;  // owned by m_pages
    GtkStack* m_pages = nullptr;      // owned by m_window
    GtkWidget* m_notice = nullptr;    // a page of m_pages while shown
    gtk_webview m_webview;
    std::unique_ptr<gtk_window_ops> m_ops;
    std::vector<signal_connection> m_connections;
};

}  // namespace shell::platform::gtk
