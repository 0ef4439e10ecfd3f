#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "page_recovery.hpp"
#include "platform/desktop.hpp"
#include "platform/event_loop.hpp"
#include "shell/app.hpp"
#include "shell/fs.hpp"
#include "worker.hpp"

namespace shell {

struct builder::parts {
    std::vector<std::unique_ptr<shell::plugin>> plugins;
    command_handler commands;
    command_lane_fn command_lanes;
    window_event_handler window_events;
};

namespace detail {

// The running application: the platform's desktop, its one window `main` and the webview in it.
class application final : public plugin_host {
  public:
    application(app_context context, run_options options, builder::parts parts);
    ~application() override;

    result<void> run();

    // plugin_host
    result<void> emit(std::string_view event, const nlohmann::json& payload) override;
    const app_handle& app() const override { return m_handle; }
    const app_context& context() const override { return m_context; }
    void post_to_main(std::function<void()> fn) override { platform::post_to_main(std::move(fn)); }
    void run_on_worker(std::function<void()> fn) override { m_plugin_worker.post(std::move(fn)); }
    void* native_window(std::string_view label) override;
    const std::filesystem::path& executable_path() const override { return m_executable; }
    const std::vector<std::string>& arguments() const override { return m_options.arguments; }
    std::vector<std::string> hand_over_instance() override;

    // Ends the process now; used by force-exit paths and the quit accelerator.
    [[noreturn]] void terminate(int status);

  private:
    // Asks the page to hand over what it still holds and waits for it, a bounded time.
    void hand_over_from_page();

    void activate();
    void create_window(const window_config& cfg);
    bool take_data_folder(bool taking_over);
    void show_recovery_notice();
    void restart_page();

    void on_app_scheme(const std::shared_ptr<platform::scheme_request>& request);
    void serve_asset(platform::scheme_request& request, const std::string& path);
    void serve_ipc(const std::shared_ptr<platform::scheme_request>& request, const std::string& rest,
                   const std::string& query);
    void route(invoke_call call, reply_fn reply);
    void run_command(const invoke_call& call, const reply_fn& reply);
    bool from_app_page(const platform::scheme_request& request) const;

    bool on_close_request();
    void on_load_started();
    void on_load_finished();
    void on_process_ended(platform::process_end reason);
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

    std::unique_ptr<platform::desktop> m_desktop;
    std::unique_ptr<platform::window> m_main;
    std::unique_ptr<page_recovery> m_recovery;
    bool m_page_loaded = false;
    bool m_page_gone = false;
    std::optional<std::string> m_failure;
    unique_fd m_data_lock;                 // held while this copy runs
    std::optional<std::string> m_refusal;  // another copy holds the data folder: why this one does not run
};

}  // namespace detail
}  // namespace shell
