/*
 * Carries out window commands and queries on one GtkWindow, mostly by asking GTK on each call
 * rather than keeping copies of window state. The one thing remembered is the latest pointer
 * press: a capture-phase controller records it in on_event, and start_dragging later hands it to
 * the window manager. Queries that need the GdkSurface go through surface_of and have a fallback
 * for a window that has none yet. Widget and surface sizes are logical and get multiplied by the
 * scale before they leave, while monitor rectangles stay logical.
 */
#include "window_ops.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include <cctype>
#include <string>

namespace shell::platform::gtk {

namespace {

GdkSurface* surface_of(GtkWindow* w) {
    return gtk_native_get_surface(GTK_NATIVE(w));
}

// A window that is not yet realized has no surface, so the widget's own scale factor stands in.
int scale_of(GtkWindow* w) {
    auto* s = surface_of(w);
    return s ? gdk_surface_get_scale_factor(s) : gtk_widget_get_scale_factor(GTK_WIDGET(w));
}

// Without a toplevel surface the result has no bits set, so a test for a single state flag comes
// out false.
GdkToplevelState state_of(GtkWindow* w) {
    auto* s = surface_of(w);
    return s && GDK_IS_TOPLEVEL(s) ? gdk_toplevel_get_state(GDK_TOPLEVEL(s)) : GdkToplevelState{};
}

rect rect_of(const GdkRectangle& r) {
    return {r.x, r.y, r.width, r.height};
}

monitor_info info_of(GdkMonitor* m) {
    GdkRectangle geometry;
    gdk_monitor_get_geometry(m, &geometry);
    // Starting from the full geometry gives monitors outside X11 a work area equal to the whole
    // monitor.
    GdkRectangle work = geometry;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_MONITOR(m)) gdk_x11_monitor_get_workarea(m, &work);
#endif
    const char* name = gdk_monitor_get_connector(m);
    // GDK may know neither connector nor model; the name then stays unset instead of being built
    // from a null pointer.
    if (!name) name = gdk_monitor_get_model(m);
    monitor_info out;
    if (name) out.name = name;
    out.geometry = rect_of(geometry);
    out.work_area = rect_of(work);
    out.scale = gdk_monitor_get_scale_factor(m);
    return out;
}

std::vector<GdkMonitor*> all_monitors() {
    std::vector<GdkMonitor*> out;
    auto* display = gdk_display_get_default();
    if (!display) return out;
    auto* list = gdk_display_get_monitors(display);
    for (guint i = 0, n = g_list_model_get_n_items(list); i < n; ++i) {
        // The display's list keeps each monitor; the reference the list hands out here is let go at once.
        g_ptr<GdkMonitor> m(GDK_MONITOR(g_list_model_get_item(list, i)));
        out.push_back(m.get());
    }
    return out;
}

bool ends_with_dark(const char* theme) {
    std::string t = theme ? theme : "";
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast to unsigned char first.
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The length test must come first, as size() - 5 would wrap on a shorter name. "Adwaita-dark"
    // has 12 characters, so the comparison starts at 7 and matches; "dark" has 4 and is refused.
    return t.size() >= 5 && t.compare(t.size() - 5, 5, "-dark") == 0;
}

// Logical to physical pixels: 800 by 600 at scale 2 gives 1600 by 1200.
size physical(int width, int height, int scale) {
    return {width * scale, height * scale};
}

}  // namespace

gtk_window_ops::gtk_window_ops(GtkWindow* window) : m_window(window) {
    auto* legacy = gtk_event_controller_legacy_new();
    // The capture phase runs from the window down towards the focused or pointed widget, so the
    // press is recorded before the webview can consume it.
    gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
    m_watch = connect_signal(legacy, "event", &on_event, this);
    gtk_widget_add_controller(GTK_WIDGET(m_window), legacy);  // takes the controller
}

// Keeps only the newest press. Pressing button 1 and then button 3 leaves button 3 recorded;
// releasing button 1 then changes nothing, and start_dragging refuses because the recorded button
// is not the primary one.
gboolean gtk_window_ops::on_event(GtkEventControllerLegacy*, GdkEvent* ev, gpointer self) {
    auto& press = static_cast<gtk_window_ops*>(self)->m_press;
    auto type = gdk_event_get_event_type(ev);
    if (type == GDK_BUTTON_PRESS) {
        press.device = gdk_event_get_device(ev);
        press.button = gdk_button_event_get_button(ev);
        gdk_event_get_position(ev, &press.x, &press.y);
        press.time = gdk_event_get_time(ev);
        // A press without a device cannot start a move, so it does not count as held.
        press.down = press.device != nullptr;
    } else if (type == GDK_BUTTON_RELEASE && gdk_button_event_get_button(ev) == press.button) {
        press.down = false;
    }
    // FALSE lets the event travel on, so the page still gets its clicks.
    return FALSE;
}

void gtk_window_ops::show() {
    gtk_widget_set_visible(GTK_WIDGET(m_window), TRUE);
    gtk_window_present(m_window);
}

void gtk_window_ops::hide() {
    gtk_widget_set_visible(GTK_WIDGET(m_window), FALSE);
}

void gtk_window_ops::minimize() {
    gtk_window_minimize(m_window);
}

void gtk_window_ops::request_close() {
    gtk_window_close(m_window);
}

void gtk_window_ops::toggle_maximized() {
    if (gtk_window_is_maximized(m_window))
        gtk_window_unmaximize(m_window);
    else
        gtk_window_maximize(m_window);
}

// Relies on on_event having seen the press first, and uses up that press: a second call fails
// until the button goes down again.
result<void> gtk_window_ops::start_dragging() {
    if (!m_press.down || m_press.button != GDK_BUTTON_PRIMARY)
        return fail("no main-button press in progress to move the window with");
    auto* s = surface_of(m_window);
    if (!s || !GDK_IS_TOPLEVEL(s)) return fail("the window is not shown");
    // The window manager takes the pointer from here and moves the window with it.
    m_press.down = false;
    // The position is the one gdk_event_get_position gave, relative to the surface, which is what
    // gdk_toplevel_begin_move expects.
    gdk_toplevel_begin_move(GDK_TOPLEVEL(s), m_press.device, static_cast<int>(m_press.button), m_press.x,
                            m_press.y, m_press.time);
    return {};
}

bool gtk_window_ops::is_maximized() const {
    return gtk_window_is_maximized(m_window);
}
// Read from the toplevel surface's state flags, so a window without a surface counts as not
// minimized.
bool gtk_window_ops::is_minimized() const {
    return (state_of(m_window) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
}
bool gtk_window_ops::is_fullscreen() const {
    return gtk_window_is_fullscreen(m_window);
}
bool gtk_window_ops::is_visible() const {
    return gtk_widget_get_visible(GTK_WIDGET(m_window));
}
bool gtk_window_ops::is_focused() const {
    return gtk_window_is_active(m_window);
}
bool gtk_window_ops::is_decorated() const {
    return gtk_window_get_decorated(m_window);
}
bool gtk_window_ops::is_resizable() const {
    return gtk_window_get_resizable(m_window);
}
bool gtk_window_ops::is_closable() const {
    return gtk_window_get_deletable(m_window);
}
bool gtk_window_ops::is_enabled() const {
    return gtk_widget_get_sensitive(GTK_WIDGET(m_window));
}

std::string gtk_window_ops::title() const {
    const char* t = gtk_window_get_title(m_window);
    // A window without a title yields null, which std::string must not be built from.
    return t ? t : "";
}

int gtk_window_ops::scale_factor() const {
    return scale_of(m_window);
}

size gtk_window_ops::inner_size() const {
    return physical(gtk_widget_get_width(GTK_WIDGET(m_window)), gtk_widget_get_height(GTK_WIDGET(m_window)),
                    scale_of(m_window));
}

// The surface can be larger than the widget because it also takes in client-side shadows; before
// there is a surface, the inner size is the answer.
size gtk_window_ops::outer_size() const {
    auto* s = surface_of(m_window);
    if (!s) return inner_size();
    return physical(gdk_surface_get_width(s), gdk_surface_get_height(s), scale_of(m_window));
}

bool gtk_window_ops::prefers_dark() const {
    auto* settings = gtk_settings_get_default();
    gboolean prefer_dark = FALSE;
    char* theme = nullptr;
    if (settings)
        g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme,
                     nullptr);
    // g_object_get hands back a newly allocated string, freed here on return; theme stays readable
    // until then, and null is fine when there are no settings.
    std::unique_ptr<char, g_free_deleter> held(theme);
    return prefer_dark || ends_with_dark(theme);
}

std::optional<monitor_info> gtk_window_ops::current_monitor() const {
    auto* s = surface_of(m_window);
    auto* display = gdk_display_get_default();
    auto* m = s && display ? gdk_display_get_monitor_at_surface(display, s) : nullptr;
    if (!m) return std::nullopt;
    return info_of(m);
}

std::optional<monitor_info> gtk_window_ops::primary_monitor() const {
#ifdef GDK_WINDOWING_X11
    auto* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display))
        if (auto* m = gdk_x11_display_get_primary_monitor(display)) return info_of(m);
#endif
    // With no primary monitor from X11, the first in the display's list is taken, and an empty
    // list gives nullopt.
    auto all = all_monitors();
    if (all.empty()) return std::nullopt;
    return info_of(all.front());
}

std::vector<monitor_info> gtk_window_ops::monitors() const {
    std::vector<monitor_info> out;
    for (auto* m : all_monitors()) out.push_back(info_of(m));
    return out;
}

}  // namespace shell::platform::gtk
