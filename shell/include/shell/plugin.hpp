#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "shell/config.hpp"
#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell {

// What the shell offers its plugins. Call it on the main thread unless a member says otherwise.
class plugin_host : public event_emitter {
  public:
    virtual const app_handle& app() const = 0;
    virtual const app_context& context() const = 0;
    // Runs `fn` on the main thread; callable from any thread.
    virtual void post_to_main(std::function<void()> fn) = 0;
    // Runs `fn` on the plugins' worker thread, in order; for file and network work.
    virtual void run_on_worker(std::function<void()> fn) = 0;
    // The native window of that label (a GtkWindow* inside shell/), or nullptr.
    virtual void* native_window(std::string_view label) = 0;
    virtual const std::filesystem::path& executable_path() const = 0;
    virtual const std::vector<std::string>& arguments() const = 0;
    // Before this copy starts its successor and ends (a restart): gives up its place as the running copy,
    // and answers the environment the successor needs to wait for this one to end (NAME=value entries).
    virtual std::vector<std::string> hand_over_instance() = 0;
};

// A module of commands the page reaches as "plugin:<name>|<command>".
class plugin {
  public:
    virtual ~plugin() = default;
    virtual std::string_view name() const = 0;
    virtual result<void> init(plugin_host& /*host*/, const nlohmann::json& /*settings*/) { return {}; }
    // Main thread. `reply` must be called exactly once (from any thread), unless the call never settles.
    virtual void invoke(std::string_view command, invoke_call call, reply_fn reply) = 0;
    // Script run in the app's pages once the document is interactive; empty for none.
    virtual std::string start_script() const { return {}; }
    // Script run in the app's pages at document start, after the bridge and before any of the page's
    // own scripts: for what the page must find in place (a platform interface); empty for none.
    virtual std::string early_script() const { return {}; }
    // Main thread: the app's page began to load, at start or again (a reload, a recovery). What the old
    // page set up is gone with it.
    virtual void page_started() {}
    // The program is about to end (any thread): what must reach disk is written now, then it returns.
    virtual void before_exit() {}
};

}  // namespace shell
