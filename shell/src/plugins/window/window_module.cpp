#include "window_module.hpp"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include <cctype>
#include <functional>
#include <map>
#include <string>

#include "../call_args.hpp"
#include "core/page_scripts.hpp"

namespace shell::plugins {

namespace {

using json = nlohmann::json;

// A double-click on the drag region reaches both the script and, often, the page's own handler;
// two toggles that close together come from one double-click and count once.
constexpr gint64 k_same_double_click_us = 500'000;

GdkSurface* surface_of(GtkWindow* w) {
    return gtk_native_get_surface(GTK_NATIVE(w));
}

int scale_of(GtkWindow* w) {
    auto* s = surface_of(w);
    return s ? gdk_surface_get_scale_factor(s) : gtk_widget_get_scale_factor(GTK_WIDGET(w));
}

GdkToplevelState state_of(GtkWindow* w) {
    auto* s = surface_of(w);
    return s && GDK_IS_TOPLEVEL(s) ? gdk_toplevel_get_state(GDK_TOPLEVEL(s)) : GdkToplevelState{};
}

json physical_size(int width, int height, int scale) {
    return {{"width", width * scale}, {"height", height * scale}};
}

json rect_json(const GdkRectangle& r, int scale) {
    return {{"position", {{"x", r.x * scale}, {"y", r.y * scale}}},
            {"size", physical_size(r.width, r.height, scale)}};
}

json monitor_json(GdkMonitor* m) {
    if (!m) return nullptr;
    GdkRectangle geometry;
    gdk_monitor_get_geometry(m, &geometry);
    GdkRectangle work = geometry;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_MONITOR(m)) gdk_x11_monitor_get_workarea(m, &work);
#endif
    int scale = gdk_monitor_get_scale_factor(m);
    const char* name = gdk_monitor_get_connector(m);
    if (!name) name = gdk_monitor_get_model(m);
    auto where = rect_json(geometry, scale);
    return {{"name", name ? json(name) : json(nullptr)},
            {"size", where["size"]},
            {"position", where["position"]},
            {"workArea", rect_json(work, scale)},
            {"scaleFactor", scale}};
}

std::vector<GdkMonitor*> monitors() {
    std::vector<GdkMonitor*> out;
    auto* display = gdk_display_get_default();
    if (!display) return out;
    auto* list = gdk_display_get_monitors(display);
    for (guint i = 0, n = g_list_model_get_n_items(list); i < n; ++i) {
        auto* m = GDK_MONITOR(g_list_model_get_item(list, i));
        out.push_back(m);
        g_object_unref(m);  // the display's list keeps it
    }
    return out;
}

GdkMonitor* primary_monitor() {
#ifdef GDK_WINDOWING_X11
    auto* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display))
        if (auto* m = gdk_x11_display_get_primary_monitor(display)) return m;
#endif
    auto all = monitors();
    return all.empty() ? nullptr : all.front();
}

bool ends_with_dark(const char* theme) {
    std::string t = theme ? theme : "";
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t.size() >= 5 && t.compare(t.size() - 5, 5, "-dark") == 0;
}

// The pointer press in progress, as GTK saw it before the page did.
struct pointer_press {
    GdkDevice* device = nullptr;  // owned by the seat for the display's life
    guint button = 0;
    double x = 0, y = 0;
    guint32 time = 0;
    bool down = false;
};

class window_module final : public plugin {
  public:
    std::string_view name() const override { return "window"; }
    std::string start_script() const override { return detail::page_scripts::drag_region; }

    result<void> init(plugin_host& host, const json&) override {
        m_window = static_cast<GtkWindow*>(host.native_window("main"));
        if (!m_window) return fail("the window main does not exist");
        auto* legacy = gtk_event_controller_legacy_new();
        gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
        g_signal_connect(legacy, "event",
                         G_CALLBACK(+[](GtkEventControllerLegacy*, GdkEvent* ev, gpointer self) {
                             static_cast<window_module*>(self)->watch(ev);
                             return FALSE;
                         }),
                         this);
        gtk_widget_add_controller(GTK_WIDGET(m_window), legacy);
        build_commands();
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        auto& label = object_arg(call, "label");
        std::string wanted = label.is_string() ? label.get<std::string>() : call.window_label;
        if (!label.is_null() && !label.is_string())
            return reply(
                invoke_response::error(invalid_arg("label", command, "invalid type: expected a string")));
        if (wanted != "main") return reply(invoke_response::error("window not found: " + wanted));
        auto it = m_commands.find(command);
        if (it == m_commands.end()) return reply(unsupported(name(), command));
        auto answer = it->second(call);
        if (!answer) return reply(invoke_response::error(answer.error()));
        reply(json_reply(*answer));
    }

  private:
    using command_fn = std::function<result<json>(const invoke_call&)>;

    void watch(GdkEvent* ev) {
        auto type = gdk_event_get_event_type(ev);
        if (type == GDK_BUTTON_PRESS) {
            m_press.device = gdk_event_get_device(ev);
            m_press.button = gdk_button_event_get_button(ev);
            gdk_event_get_position(ev, &m_press.x, &m_press.y);
            m_press.time = gdk_event_get_time(ev);
            m_press.down = m_press.device != nullptr;
        } else if (type == GDK_BUTTON_RELEASE && gdk_button_event_get_button(ev) == m_press.button) {
            m_press.down = false;
        }
    }

    result<json> start_dragging() {
        if (!m_press.down || m_press.button != GDK_BUTTON_PRIMARY)
            return fail("no main-button press in progress to move the window with");
        auto* s = surface_of(m_window);
        if (!s || !GDK_IS_TOPLEVEL(s)) return fail("the window is not shown");
        // The window manager takes the pointer from here and moves the window with it.
        m_press.down = false;
        gdk_toplevel_begin_move(GDK_TOPLEVEL(s), m_press.device, static_cast<int>(m_press.button), m_press.x,
                                m_press.y, m_press.time);
        return json(nullptr);
    }

    result<json> toggle_maximize(bool from_drag_region) {
        gint64 now = g_get_monotonic_time();
        bool paired = m_last_toggle_us != 0 && m_last_toggle_from_region != from_drag_region &&
                      now - m_last_toggle_us < k_same_double_click_us;
        m_last_toggle_us = paired ? 0 : now;
        m_last_toggle_from_region = from_drag_region;
        if (paired) return json(nullptr);
        if (!gtk_window_get_resizable(m_window)) return json(nullptr);
        if (gtk_window_is_maximized(m_window))
            gtk_window_unmaximize(m_window);
        else
            gtk_window_maximize(m_window);
        return json(nullptr);
    }

    void build_commands() {
        auto* w = m_window;
        auto act = [](std::function<void()> fn) {
            return [fn = std::move(fn)](const invoke_call&) -> result<json> {
                fn();
                return json(nullptr);
            };
        };
        auto get = [](std::function<json()> fn) {
            return [fn = std::move(fn)](const invoke_call&) -> result<json> { return fn(); };
        };
        m_commands = {
            {"show", act([w] {
                 gtk_widget_set_visible(GTK_WIDGET(w), TRUE);
                 gtk_window_present(w);
             })},
            {"hide", act([w] { gtk_widget_set_visible(GTK_WIDGET(w), FALSE); })},
            {"minimize", act([w] { gtk_window_minimize(w); })},
            // A close request, not a close: it goes through the app's close hand-off.
            {"close", act([w] { gtk_window_close(w); })},
            {"toggle_maximize", [this](const invoke_call&) { return toggle_maximize(false); }},
            {"internal_toggle_maximize", [this](const invoke_call&) { return toggle_maximize(true); }},
            {"start_dragging", [this](const invoke_call&) { return start_dragging(); }},

            {"is_maximized", get([w] { return json(static_cast<bool>(gtk_window_is_maximized(w))); })},
            {"is_minimized", get([w] { return json((state_of(w) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0); })},
            {"is_fullscreen", get([w] { return json(static_cast<bool>(gtk_window_is_fullscreen(w))); })},
            {"is_visible",
             get([w] { return json(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(w)))); })},
            {"is_focused", get([w] { return json(static_cast<bool>(gtk_window_is_active(w))); })},
            {"is_decorated", get([w] { return json(static_cast<bool>(gtk_window_get_decorated(w))); })},
            {"is_resizable", get([w] { return json(static_cast<bool>(gtk_window_get_resizable(w))); })},
            {"is_maximizable", get([w] { return json(static_cast<bool>(gtk_window_get_resizable(w))); })},
            {"is_minimizable", get([] { return json(true); })},
            {"is_closable", get([w] { return json(static_cast<bool>(gtk_window_get_deletable(w))); })},
            {"is_enabled",
             get([w] { return json(static_cast<bool>(gtk_widget_get_sensitive(GTK_WIDGET(w)))); })},
            {"is_always_on_top", get([] { return json(false); })},
            {"title", get([w] {
                 const char* t = gtk_window_get_title(w);
                 return json(t ? t : "");
             })},
            {"scale_factor", get([w] { return json(scale_of(w)); })},
            {"inner_size", get([w] {
                 return physical_size(gtk_widget_get_width(GTK_WIDGET(w)),
                                      gtk_widget_get_height(GTK_WIDGET(w)), scale_of(w));
             })},
            {"outer_size", get([w] {
                 auto* s = surface_of(w);
                 if (!s)
                     return physical_size(gtk_widget_get_width(GTK_WIDGET(w)),
                                          gtk_widget_get_height(GTK_WIDGET(w)), scale_of(w));
                 return physical_size(gdk_surface_get_width(s), gdk_surface_get_height(s), scale_of(w));
             })},
            {"theme", get([] {
                 auto* settings = gtk_settings_get_default();
                 gboolean prefer_dark = FALSE;
                 char* theme = nullptr;
                 if (settings)
                     g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark,
                                  "gtk-theme-name", &theme, nullptr);
                 bool dark = prefer_dark || ends_with_dark(theme);
                 g_free(theme);
                 return json(dark ? "dark" : "light");
             })},
            {"get_all_windows", get([] { return json::array({"main"}); })},
            {"current_monitor", get([w] {
                 auto* s = surface_of(w);
                 auto* display = gdk_display_get_default();
                 return monitor_json(s && display ? gdk_display_get_monitor_at_surface(display, s) : nullptr);
             })},
            {"primary_monitor", get([] { return monitor_json(primary_monitor()); })},
            {"available_monitors", get([] {
                 json out = json::array();
                 for (auto* m : monitors()) out.push_back(monitor_json(m));
                 return out;
             })},
            {"monitor_from_point",
             [](const invoke_call& call) -> result<json> {
                 auto& x = object_arg(call, "x");
                 auto& y = object_arg(call, "y");
                 if (!x.is_number() || !y.is_number())
                     return fail(invalid_arg(x.is_number() ? "y" : "x", "monitor_from_point",
                                             "invalid type: expected a number"));
                 for (auto* m : monitors()) {
                     GdkRectangle g;
                     gdk_monitor_get_geometry(m, &g);
                     double s = gdk_monitor_get_scale_factor(m);
                     double px = x.get<double>(), py = y.get<double>();
                     if (px >= g.x * s && px < (g.x + g.width) * s && py >= g.y * s &&
                         py < (g.y + g.height) * s)
                         return monitor_json(m);
                 }
                 return json(nullptr);
             }},
        };
    }

    GtkWindow* m_window = nullptr;
    pointer_press m_press;
    gint64 m_last_toggle_us = 0;
    bool m_last_toggle_from_region = false;
    std::map<std::string, command_fn, std::less<>> m_commands;
};

}  // namespace

std::unique_ptr<plugin> make_window_module() {
    return std::make_unique<window_module>();
}

}  // namespace shell::plugins
