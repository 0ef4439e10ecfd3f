#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/config.hpp"
#include "shell/ipc.hpp"
#include "shell/plugin.hpp"
#include "shell/result.hpp"

namespace shell {

// Options of one run, taken from the command line by the caller.
struct run_options {
    // Accept a WebDriver session (WebKitWebDriver) and hand it the one view.
    bool automation = false;
    std::vector<std::string> arguments;  // the program's own argv, argv[0] first
};

// Collects the pieces of an application and runs it.
class builder {
  public:
    builder();
    ~builder();
    builder(builder&&) noexcept;
    builder& operator=(builder&&) noexcept;

    builder& plugin(std::unique_ptr<shell::plugin> p);
    // `lanes` tells where each command runs; without it every command is ordered.
    builder& invoke_handler(command_handler handler, command_lane_fn lanes = {});
    builder& on_window_event(window_event_handler handler);

    // Creates the windows, serves the page and runs the event loop. Returns when the loop ends,
    // or an error when the application cannot be built or started.
    result<void> run(app_context context, run_options options) &&;

    struct parts;

  private:
    std::unique_ptr<parts> m_parts;
};

// Per-user folders of an identifier, below the platform's data, configuration and cache folders.
app_handle resolve_app_handle(const std::string& identifier);

}  // namespace shell
