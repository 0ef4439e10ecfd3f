/*
 * Binds three keys to a window through one GTK shortcut controller. Each key gets a callback
 * action; the quit action carries the caller's function, while the other two work on the window
 * GTK passes them. The handlers return TRUE, so a key handled here goes no further.
 */
#include "shortcuts.hpp"

#include "core/guarded.hpp"

namespace shell::platform::gtk {

namespace {

gboolean on_quit(GtkWidget*, GVariant*, gpointer quit) {
    detail::guarded("the quit key", [&] { (*static_cast<std::function<void()>*>(quit))(); });
    return TRUE;
}

// Closing this way emits the close request, so a handler that refuses it can still keep the window
// open.
gboolean on_close(GtkWidget* window, GVariant*, gpointer) {
    gtk_window_close(GTK_WINDOW(window));
    return TRUE;
}

gboolean on_full_screen(GtkWidget* widget, GVariant*, gpointer) {
    auto* window = GTK_WINDOW(widget);
    // The window is asked for its present state, so the key stays right when full screen was
    // changed by other means.
    if (gtk_window_is_fullscreen(window))
        gtk_window_unfullscreen(window);
    else
        gtk_window_fullscreen(window);
    return TRUE;
}

}  // namespace

void install_shortcuts(GtkWindow* window, std::function<void()> quit) {
    auto* controller = gtk_shortcut_controller_new();
    // In the capture phase the window sees the keys before the focused widget does; otherwise a
    // web page could consume them first.
    gtk_event_controller_set_propagation_phase(controller, GTK_PHASE_CAPTURE);
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(controller), GTK_SHORTCUT_SCOPE_GLOBAL);
    // Each shortcut takes its trigger and action; the controller takes the shortcut.
    auto add = [&](const char* trigger, GtkShortcutAction* action) {
        gtk_shortcut_controller_add_shortcut(
            GTK_SHORTCUT_CONTROLLER(controller),
            gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger), action));
    };
    // The function is copied to the heap because the action outlives this call, and the action's
    // destroy callback deletes it.
    add("<Control>q", gtk_callback_action_new(
                          &on_quit, new std::function<void()>(std::move(quit)),
                          +[](gpointer fn) { delete static_cast<std::function<void()>*>(fn); }));
    add("<Control>w", gtk_callback_action_new(&on_close, nullptr, nullptr));
    add("F11", gtk_callback_action_new(&on_full_screen, nullptr, nullptr));
    gtk_widget_add_controller(GTK_WIDGET(window), controller);  // takes the controller
}

}  // namespace shell::platform::gtk
