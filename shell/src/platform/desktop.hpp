#pragma once
// The platform under the shell: the display, the application with its event loop, the web engine's
// schemes and automation, and the one window. One per process, created and used on the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instance.hpp"
#include "scheme.hpp"
#include "shell/config.hpp"
#include "shell/result.hpp"
#include "window.hpp"

namespace shell::platform {

struct desktop_setup {
    std::string app_id;                  // the desktop's name for the program; empty: the platform's
    std::string icon_name;               // the program's icon; empty for none
    std::vector<std::string> icon_dirs;  // icon folders, relative to the program's own folder
    std::filesystem::path executable;    // the running program
    std::string argv0;                   // the program's name, as started
};

struct window_setup {
    std::filesystem::path web_data_dir;   // the webview's stored data (local storage)
    std::filesystem::path web_cache_dir;  // its caches
    std::string origin;                   // e.g. "app://localhost": the view never navigates elsewhere
    bool automation = false;              // the view may be driven by a WebDriver session
};

struct automation_info {
    std::string name;     // the application's name, as a session reports it
    std::string version;  // "major.minor.micro"
};

class desktop {
  public:
    virtual ~desktop() = default;
    // Opens the display; fails when there is none.
    virtual result<void> open_display() = 0;
    virtual single_instance& instance() = 0;
    // Runs the event loop until quit(); `activate` runs on the first start and on every start of another
    // copy that handed its activation to this one.
    virtual void run(std::function<void()> activate) = 0;
    virtual void quit() = 0;

    // Before the window: `name` is answered by `handler`, as a secure, CORS-enabled scheme.
    virtual void register_scheme(const std::string& name, scheme_handler handler) = 0;
    // Before the window: WebDriver sessions may start, and drive the window's view.
    virtual void allow_automation(const automation_info& info) = 0;
    virtual std::unique_ptr<window> create_window(const window_setup& setup, const window_config& cfg,
                                                  window_events events) = 0;
    // The platform's default application menu, or on a platform without one its keys (quit, close
    // window, full screen), for `main`. Quit runs `quit`; close window is a close request.
    virtual void install_default_menu(window& main, const std::string& product,
                                      std::function<void()> quit) = 0;
    // A window of its own saying that another copy holds the data folder and this one ends.
    virtual void show_refusal(const std::string& product, const std::filesystem::path& data_dir) = 0;
};

// Called before anything else of the platform starts its threads: what the web processes inherit is set here.
std::unique_ptr<desktop> make_desktop(const desktop_setup& setup);

}  // namespace shell::platform
