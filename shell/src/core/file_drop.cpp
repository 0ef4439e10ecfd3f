#include "file_drop.hpp"

#include <cstdio>
#include <exception>
#include <memory>

#include "gobject.hpp"

namespace shell::detail {

namespace {

struct relay;
void unpark_webkit(relay& r);

// Follows the one drag over the window, from its crossing in to its drop or leave.
struct relay {
    relay(GtkWidget* w, WebKitWebView* v, file_drop_setup s) : window(w), view(v), setup(std::move(s)) {}
    ~relay() { unpark_webkit(*this); }
    relay(const relay&) = delete;
    relay& operator=(const relay&) = delete;

    GtkWidget* window;    // owns the controller
    WebKitWebView* view;  // a child of the window
    file_drop_setup setup;
    bool decided = false;  // the drag's value has been looked at
    bool files = false;    // it holds local files, and the page is following it
    double x = 0, y = 0;
    struct parked_target {
        g_ptr<GtkEventController> controller;
        std::vector<gulong> handlers;  // blocked
        GdkContentFormats* formats;    // its own, held here
    };
    std::vector<parked_target> parked;  // WebKit's, while a file drag is ours
};

// The handlers connected to `instance`. GLib hands out handler ids in sequence and offers no other way
// to list them; a throwaway connection tells the newest.
std::vector<gulong> handlers_of(gpointer instance) {
    gulong newest =
        g_signal_connect(instance, "notify", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) {}), nullptr);
    g_signal_handler_disconnect(instance, newest);
    std::vector<gulong> out;
    for (gulong id = 1; id < newest; ++id)
        if (g_signal_handler_is_connected(instance, id)) out.push_back(id);
    return out;
}

// WebKit's drop controller on the view sees a file drag's crossing too (no controller can stop a
// crossing) and would run a drag of its own in the page, without the files. While the drag is ours it
// is silenced: its handlers blocked and its formats set to one no drag offers, so that it declines.
// Our controller, on the window, hears of the crossing first.
void park_webkit(relay& r) {
    if (!r.parked.empty()) return;
    g_ptr<GListModel> controllers(gtk_widget_observe_controllers(GTK_WIDGET(r.view)));
    auto n = g_list_model_get_n_items(controllers.get());
    const char* never[] = {"application/x-shell-never"};
    for (guint i = 0; i < n; ++i) {
        g_ptr<GtkEventController> c(GTK_EVENT_CONTROLLER(g_list_model_get_item(controllers.get(), i)));
        if (!GTK_IS_DROP_TARGET_ASYNC(c.get())) continue;
        auto* target = GTK_DROP_TARGET_ASYNC(c.get());
        relay::parked_target p{c, handlers_of(c.get()), gtk_drop_target_async_get_formats(target)};
        if (p.formats) gdk_content_formats_ref(p.formats);
        for (auto id : p.handlers) g_signal_handler_block(c.get(), id);
        auto* none = gdk_content_formats_new(never, 1);
        gtk_drop_target_async_set_formats(target, none);
        gdk_content_formats_unref(none);
        r.parked.push_back(std::move(p));
    }
}

void unpark_webkit(relay& r) {
    for (auto& p : r.parked) {
        gtk_drop_target_async_set_formats(GTK_DROP_TARGET_ASYNC(p.controller.get()), p.formats);
        if (p.formats) gdk_content_formats_unref(p.formats);
        for (auto id : p.handlers)
            if (g_signal_handler_is_connected(p.controller.get(), id))
                g_signal_handler_unblock(p.controller.get(), id);
    }
    r.parked.clear();
}

std::vector<dropped_file> local_files(const GValue* value, const content_types& types) {
    std::vector<dropped_file> out;
    if (!value || !G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) return out;
    auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value));
    if (!list) return out;
    GSList* files = gdk_file_list_get_files(list);  // the list is ours, its files are not
    for (GSList* l = files; l; l = l->next) {
        std::unique_ptr<char, g_free_deleter> path(g_file_get_path(G_FILE(l->data)));
        if (!path) continue;  // not on a local file system
        if (auto f = droppable_file(path.get(), types)) out.push_back(std::move(*f));
    }
    g_slist_free(files);
    return out;
}

// Calls the page script, in the app's own page only.
void tell_page(relay& r, const char* method, const nlohmann::json& args) {
    const char* uri = webkit_web_view_get_uri(r.view);
    if (!uri || std::string_view(uri).rfind(r.setup.page_origin + "/", 0) != 0) return;
    std::string script =
        "window[Symbol.for('shell.fileDrop')]?." + std::string(method) + "(" + args.dump() + ");";
    webkit_web_view_evaluate_javascript(r.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

// A point of the window in the page's CSS pixels.
std::pair<double, double> page_point(const relay& r, double x, double y) {
    double vx = x, vy = y;
    if (!gtk_widget_translate_coordinates(r.window, GTK_WIDGET(r.view), x, y, &vx, &vy)) {
        vx = x;
        vy = y;
    }
    double zoom = webkit_web_view_get_zoom_level(r.view);
    if (zoom <= 0) zoom = 1;
    return {vx / zoom, vy / zoom};
}

nlohmann::json point_args(const relay& r) {
    auto [x, y] = page_point(r, r.x, r.y);
    return {{"x", x}, {"y", y}};
}

// Nothing may escape into GLib: a failure here ends this one step of the drag.
template <class F>
void guarded(const char* what, F&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "file drop: %s failed: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "file drop: %s failed\n", what);
    }
}

// The first handler's answer wins, so this one makes the default checks too.
gboolean on_accept(GtkDropTarget* target, GdkDrop* drop, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    // The page's own drags (links, images, reordering) belong to WebKit, and so do links from a browser,
    // which also come as URI lists.
    if (gdk_drop_get_drag(drop)) return FALSE;
    GdkContentFormats* offered = gdk_drop_get_formats(drop);
    if (gdk_content_formats_contain_mime_type(offered, "_NETSCAPE_URL") ||
        gdk_content_formats_contain_mime_type(offered, "text/x-moz-url"))
        return FALSE;
    if ((gdk_drop_get_actions(drop) & gtk_drop_target_get_actions(target)) == 0) return FALSE;
    GdkContentFormats* wanted = gtk_drop_target_get_formats(target);
    if (!wanted || !gdk_content_formats_match(wanted, offered)) return FALSE;
    r.decided = false;
    r.files = false;
    bool parked = false;
    guarded("accept", [&] {
        park_webkit(r);
        parked = true;
    });
    if (!parked) unpark_webkit(r);
    return parked ? TRUE : FALSE;
}

// The value comes a little after the drag enters; only then is it known whether it holds files.
void consider_value(GtkDropTarget* target, relay& r) {
    const GValue* value = gtk_drop_target_get_value(target);
    if (r.decided || !value) return;
    r.decided = true;
    if (local_files(value, r.setup.file_types).empty()) {
        // A URI list without local files. WebKit has missed the drag's crossing, so it misses this drag.
        gtk_drop_target_reject(target);
        unpark_webkit(r);
        return;
    }
    r.files = true;
    tell_page(r, "enter", point_args(r));
}

void on_value(GtkDropTarget* target, GParamSpec*, gpointer data) {
    guarded("enter", [&] { consider_value(target, *static_cast<relay*>(data)); });
}

GdkDragAction on_enter(GtkDropTarget* target, double x, double y, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    r.x = x;
    r.y = y;
    guarded("enter", [&] { consider_value(target, r); });
    return GDK_ACTION_COPY;
}

GdkDragAction on_motion(GtkDropTarget*, double x, double y, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    r.x = x;
    r.y = y;
    if (r.files) guarded("motion", [&] { tell_page(r, "over", point_args(r)); });
    return GDK_ACTION_COPY;
}

void on_leave(GtkDropTarget*, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    if (r.files) guarded("leave", [&] { tell_page(r, "leave", nlohmann::json::object()); });
    r.files = false;
    unpark_webkit(r);
}

gboolean on_drop(GtkDropTarget*, const GValue* value, double x, double y, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    bool followed = r.files;
    r.files = false;
    unpark_webkit(r);
    bool taken = false;
    guarded("drop", [&] {
        auto files = local_files(value, r.setup.file_types);
        if (files.empty()) {
            if (followed) tell_page(r, "leave", nlohmann::json::object());
            return;
        }
        // The page may read exactly these files, for the rest of the run, as with a dialog pick.
        if (r.setup.authority)
            for (const auto& f : files) r.setup.authority->asset_additions().add_file(f.path);
        auto [px, py] = page_point(r, x, y);
        tell_page(r, "drop", drop_payload(px, py, files));
        taken = true;
    });
    return taken ? TRUE : FALSE;
}

}  // namespace

void attach_file_drop(GtkWindow* window, WebKitWebView* view, file_drop_setup setup) {
    auto* target = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
    gtk_drop_target_set_preload(target, TRUE);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(target), GTK_PHASE_CAPTURE);
    auto* r = new relay(GTK_WIDGET(window), view, std::move(setup));
    g_object_set_data_full(
        G_OBJECT(target), "shell-file-drop", r, +[](gpointer p) { delete static_cast<relay*>(p); });
    g_signal_connect(target, "accept", G_CALLBACK(on_accept), r);
    g_signal_connect(target, "notify::value", G_CALLBACK(on_value), r);
    g_signal_connect(target, "enter", G_CALLBACK(on_enter), r);
    g_signal_connect(target, "motion", G_CALLBACK(on_motion), r);
    g_signal_connect(target, "leave", G_CALLBACK(on_leave), r);
    g_signal_connect(target, "drop", G_CALLBACK(on_drop), r);
    gtk_widget_add_controller(GTK_WIDGET(window), GTK_EVENT_CONTROLLER(target));  // takes the controller
}

}  // namespace shell::detail
