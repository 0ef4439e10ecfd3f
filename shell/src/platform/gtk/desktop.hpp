#pragma once
// The desktop on GTK 4 and WebKitGTK 6.0: a GtkApplication (its name on the session bus makes the copy
// the one running copy), one web context with the shell's schemes, one network session, one window.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <vector>

#include "automation.hpp"
#include "gobject.hpp"
#include "main_window.hpp"
#include "platform/desktop.hpp"

namespace shell::platform::gtk {

class gtk_desktop final : public desktop, public single_instance {
  public:
    explicit gtk_desktop(desktop_setup setup) : m_setup(std::move(setup)) {}

    result<void> open_display() override;
    single_instance& instance() override { return *this; }
    void run(std::function<void()> activate) override;
    void quit() override;
    void register_scheme(const std::string& name, scheme_handler handler) override;
    void allow_automation(const automation_info& info) override;
    std::unique_ptr<window> create_window(const window_setup& setup, const window_config& cfg,
                                          window_events events) override;
    void install_default_menu(window& main, const std::string& product, std::function<void()> quit) override;
    void show_refusal(const std::string& product, const std::filesystem::path& data_dir) override;

    // single_instance
    bool register_instance(const std::string& id) override;
    void release_instance() override;

  private:
    static void on_activate(GtkApplication* app, gpointer self);
    void use_icon_theme();
    WebKitWebContext* web_context();

    desktop_setup m_setup;
    g_ptr<GtkApplication> m_app;
    g_ptr<WebKitWebContext> m_web_context;
    g_ptr<WebKitNetworkSession> m_session;
    g_ptr<WebKitWebView> m_view;  // the window's, for automation sessions
    std::unique_ptr<automation> m_automation;
    std::function<void()> m_activate;
    std::vector<signal_connection> m_connections;
    GtkWindow* m_refusal_window = nullptr;
};

}  // namespace shell::platform::gtk
