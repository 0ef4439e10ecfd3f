#pragma once
// What the page may do to and ask of its window (the window plugin's commands). Sizes in physical pixels
// unless named logical.
#include <optional>
#include <string>
#include <vector>

#include "shell/result.hpp"

namespace shell::platform {

struct rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct monitor_info {
    std::optional<std::string> name;
    rect geometry;   // logical pixels
    rect work_area;  // logical pixels; the geometry where the platform tells none
    int scale = 1;
};

struct size {
    int width = 0, height = 0;
};

class window_ops {
  public:
    virtual ~window_ops() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void minimize() = 0;
    // A close request, not a close: it goes through the app's close hand-off.
    virtual void request_close() = 0;
    virtual void toggle_maximized() = 0;
    // Moves the window with the main-button press in progress; fails when there is none.
    virtual result<void> start_dragging() = 0;

    virtual bool is_maximized() const = 0;
    virtual bool is_minimized() const = 0;
    virtual bool is_fullscreen() const = 0;
    virtual bool is_visible() const = 0;
    virtual bool is_focused() const = 0;
    virtual bool is_decorated() const = 0;
    virtual bool is_resizable() const = 0;
    virtual bool is_closable() const = 0;
    virtual bool is_enabled() const = 0;
    virtual std::string title() const = 0;
    virtual int scale_factor() const = 0;
    virtual size inner_size() const = 0;
    virtual size outer_size() const = 0;
    virtual bool prefers_dark() const = 0;
    virtual std::optional<monitor_info> current_monitor() const = 0;
    virtual std::optional<monitor_info> primary_monitor() const = 0;
    virtual std::vector<monitor_info> monitors() const = 0;
};

}  // namespace shell::platform
