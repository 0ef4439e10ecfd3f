#pragma once
// The application's one window, with the webview that fills it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "file_drop.hpp"
#include "webview.hpp"
#include "window_ops.hpp"

namespace shell::platform {

// What the window reports, on the main thread. The platform catches what these throw.
struct window_events {
    std::function<bool()> close_requested;  // true: the window stays open
    std::function<void()> load_started;     // a load after a crash runs in a new web process
    std::function<void()> load_finished;
    std::function<void(process_end)> process_ended;
};

// What the window shows in place of a page that cannot be brought back.
struct notice_text {
    std::string product;   // "Halvix"
    std::string reason;    // why the last process ended: "crashed", ...
    std::size_t ends = 0;  // how often it ended within the last minute
};

class window {
  public:
    virtual ~window() = default;
    virtual platform::webview& view() = 0;
    virtual window_ops& ops() = 0;
    // Brings the window to the front (another start of the program asked for it).
    virtual void present() = 0;
    // Shows, maximises and goes full screen as configured; the view takes the focus.
    virtual void show_as_configured() = 0;
    // A native notice in place of the page, with a way to start the page again and a way to quit; both run
    // on a button's click.
    virtual void show_notice(const notice_text& text, std::function<void()> restart,
                             std::function<void()> quit) = 0;
    // The page again, in place of the notice.
    virtual void show_page() = 0;
    // Takes drags of local files from the desktop before the page sees them and tells `sink`; other drags
    // go to the page as the webview delivers them.
    virtual void accept_file_drops(std::shared_ptr<drop_sink> sink) = 0;
};

}  // namespace shell::platform
