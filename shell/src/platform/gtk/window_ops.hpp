#pragma once
#include <gtk/gtk.h>

#include <vector>

#include "gobject.hpp"
#include "platform/window_ops.hpp"

namespace shell::platform::gtk {

// The window plugin's operations on a GtkWindow. It watches pointer presses on the window before the page
// sees them, so that a press in the page's drag region can move the window.
class gtk_window_ops final : public window_ops {
  public:
    explicit gtk_window_ops(GtkWindow* window);
    gtk_window_ops(const gtk_window_ops&) = delete;
    gtk_window_ops& operator=(const gtk_window_ops&) = delete;

    void show() override;
    void hide() override;
    void minimize() override;
    void request_close() override;
    void toggle_maximized() override;
    result<void> start_dragging() override;

    bool is_maximized() const override;
    bool is_minimized() const override;
    bool is_fullscreen() const override;
    bool is_visible() const override;
    bool is_focused() const override;
    bool is_decorated() const override;
    bool is_resizable() const override;
    bool is_closable() const override;
    bool is_enabled() const override;
    std::string title() const override;
    int scale_factor() const override;
    size inner_size() const override;
    size outer_size() const override;
    bool prefers_dark() const override;
    std::optional<monitor_info> current_monitor() const override;
    std::optional<monitor_info> primary_monitor() const override;
    std::vector<monitor_info> monitors() const override;

  private:
    // The pointer press in progress, as GTK saw it before the page did.
    struct pointer_press {
        GdkDevice* device = nullptr;  // owned by the seat for the display's life
        guint button = 0;
        double x = 0, y = 0;
        guint32 time = 0;
        bool down = false;
    };

    static gboolean on_event(GtkEventControllerLegacy* controller, GdkEvent* event, gpointer self);

    GtkWindow* m_window;
    pointer_press m_press;
    signal_connection m_watch;
};

}  // namespace shell::platform::gtk
