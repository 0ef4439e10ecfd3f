#pragma once
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gobject.hpp"
#include "page_recovery.hpp"
#include "shell/app.hpp"
#include "worker.hpp"

namespace shell {

struct builder::parts {
    std::vector<std::unique_ptr<shell::plugin>> plugins;
    command_handler commands;
    command_lane_fn command_lanes;
    window_event_handler window_events;
};

namespace detail {

// The running application: one GTK application, its window `main` and the webview in it.
class application final : public plugin_host {
  public:
    application(app_context context, run_options options, builder::parts parts);
    ~application() override;

    result<void> run();

    // plugin_host
    result<void> emit(std::string_view event, const nlohmann::json& payload) override;
    const app_handle& app() const override { return m_handle; }
    const app_context& context() const override { return m_context; }
    void post_to_main(std::function<void()> fn) override { detail::post_to_main(std::move(fn)); }
    void run_on_worker(std::function<void()> fn) override { m_plugin_worker.post(std::move(fn)); }
    void* native_window(std::string_view label) override;
    const std::filesystem::path& executable_path() const override { return m_executable; }
    const std::vector<std::string>& arguments() const override { return m_options.arguments; }

    // Ends the process now; used by force-exit paths and the quit accelerator.
    [[noreturn]] void terminate(int status);

  private:
    void activate();
    result<void> create_window(const window_config& cfg);
    void install_shortcuts();
    void use_icon_theme();
    void enable_automation();

    static void on_app_scheme(WebKitURISchemeRequest* request, gpointer self);
    void serve_asset(WebKitURISchemeRequest* request, const std::string& path);
    void serve_ipc(WebKitURISchemeRequest* request, const std::string& rest, const std::string& query);
    void route(invoke_call call, reply_fn reply);
    void run_command(const invoke_call& call, const reply_fn& reply);
    bool from_app_page(WebKitURISchemeRequest* request) const;

    bool on_close_request();
    bool page_can_answer() const { return m_page_loaded && !m_page_gone; }

    app_context m_context;
    run_options m_options;
    builder::parts m_parts;
    app_handle m_handle;
    std::filesystem::path m_executable;
    std::string m_origin;    // e.g. "app://localhost"
    std::string m_ipc_base;  // m_origin + "/.shell/ipc/"
    std::string m_token;     // known only to the app's top frame
    std::map<std::string, shell::plugin*, std::less<>> m_plugin_by_name;

    serial_worker m_command_worker{"shell-commands"};
    serial_worker m_long_command_worker{"shell-long-cmds"};
    serial_worker m_plugin_worker{"shell-plugins"};

    g_ptr<GtkApplication> m_app;
    g_ptr<WebKitWebContext> m_web_context;
    g_ptr<WebKitNetworkSession> m_session;
    GtkWindow* m_window = nullptr;    // owned by GTK once presented
    WebKitWebView* m_view = nullptr;  // owned by the window
    std::unique_ptr<page_recovery> m_recovery;
    bool m_page_loaded = false;
    bool m_page_gone = false;
    std::optional<std::string> m_failure;
};

}  // namespace detail
}  // namespace shell
