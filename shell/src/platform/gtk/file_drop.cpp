#include "file_drop.hpp"

#include <memory>
#include <string>
#include <vector>

#include "core/guarded.hpp"
#include "gobject.hpp"

namespace shell::platform::gtk {

namespace {

using detail::guarded;

struct relay;
void unpark_webkit(relay& r);

// Follows the one drag over the window, from its crossing in to its drop or leave.
struct relay {
    relay(GtkWidget* w, WebKitWebView* v, std::shared_ptr<drop_sink> s)
        : window(w), view(v), sink(std::move(s)) {}
    ~relay() { unpark_webkit(*this); }
    relay(const relay&) = delete;
    relay& operator=(const relay&) = delete;

    GtkWidget* window;    // owns the controller
    WebKitWebView* view;  // a child of the window
    std::shared_ptr<drop_sink> sink;
    bool decided = false;  // the drag's value has been looked at
    bool files = false;    // it holds local files, and the page is following it
    double x = 0, y = 0;
    struct parked_target {
        g_ptr<GtkEventController> controller;
        std::vector<gulong> handlers;                                    // blocked
        g_unique<GdkContentFormats, gdk_content_formats_unref> formats;  // its own, held here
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
        GdkContentFormats* own = gtk_drop_target_async_get_formats(target);
        relay::parked_target p{c, handlers_of(c.get()),
                               g_unique<GdkContentFormats, gdk_content_formats_unref>(
                                   own ? gdk_content_formats_ref(own) : nullptr)};
        for (auto id : p.handlers) g_signal_handler_block(c.get(), id);
        g_unique<GdkContentFormats, gdk_content_formats_unref> none(gdk_content_formats_new(never, 1));
        gtk_drop_target_async_set_formats(target, none.get());
        r.parked.push_back(std::move(p));
    }
}

void unpark_webkit(relay& r) {
    for (auto& p : r.parked) {
        gtk_drop_target_async_set_formats(GTK_DROP_TARGET_ASYNC(p.controller.get()), p.formats.get());
        for (auto id : p.handlers)
            if (g_signal_handler_is_connected(p.controller.get(), id))
                g_signal_handler_unblock(p.controller.get(), id);
    }
    r.parked.clear();
}

// The local paths a drag's value holds; files not on a local file system have none.
std::vector<std::string> local_paths(const GValue* value) {
    std::vector<std::string> out;
    if (!value || !G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) return out;
    auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value));
    if (!list) return out;
    g_unique<GSList, g_slist_free> files(
        gdk_file_list_get_files(list));  // the list is ours, its files are not
    for (GSList* l = files.get(); l; l = l->next) {
        std::unique_ptr<char, g_free_deleter> path(g_file_get_path(G_FILE(l->data)));
        if (path) out.emplace_back(path.get());
    }
    return out;
}

// A point of the window in the page's CSS pixels.
page_point page_point_of(const relay& r, double x, double y) {
    double vx = x, vy = y;
    if (!gtk_widget_translate_coordinates(r.window, GTK_WIDGET(r.view), x, y, &vx, &vy)) {
        vx = x;
        vy = y;
    }
    double zoom = webkit_web_view_get_zoom_level(r.view);
    if (zoom <= 0) zoom = 1;
    return {vx / zoom, vy / zoom};
}

page_point pointer(const relay& r) {
    return page_point_of(r, r.x, r.y);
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
    guarded("file drop: accept", [&] {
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
    if (!r.sink->enter(pointer(r), local_paths(value))) {
        // A URI list without local files. WebKit has missed the drag's crossing, so it misses this drag.
        gtk_drop_target_reject(target);
        unpark_webkit(r);
        return;
    }
    r.files = true;
}

void on_value(GtkDropTarget* target, GParamSpec*, gpointer data) {
    guarded("file drop: enter", [&] { consider_value(target, *static_cast<relay*>(data)); });
}

GdkDragAction on_enter(GtkDropTarget* target, double x, double y, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    r.x = x;
    r.y = y;
    guarded("file drop: enter", [&] { consider_value(target, r); });
    return GDK_ACTION_COPY;
}

GdkDragAction on_motion(GtkDropTarget*, double x, double y, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    r.x = x;
    r.y = y;
    if (r.files) guarded("file drop: motion", [&] { r.sink->over(pointer(r)); });
    return GDK_ACTION_COPY;
}

void on_leave(GtkDropTarget*, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    if (r.files) guarded("file drop: leave", [&] { r.sink->leave(); });
    r.files = false;
    unpark_webkit(r);
}

gboolean on_drop(GtkDropTarget*, const GValue* value, double x, double y, gpointer data) {
    auto& r = *static_cast<relay*>(data);
    bool followed = r.files;
    r.files = false;
    unpark_webkit(r);
    bool taken = false;
    guarded("file drop: drop",
            [&] { taken = r.sink->drop(page_point_of(r, x, y), local_paths(value), followed); });
    return taken ? TRUE : FALSE;
}

}  // namespace

void attach_file_drop(GtkWindow* window, WebKitWebView* view, std::shared_ptr<drop_sink> sink) {
    auto* target = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
    gtk_drop_target_set_preload(target, TRUE);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(target), GTK_PHASE_CAPTURE);
    auto* r = new relay(GTK_WIDGET(window), view, std::move(sink));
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

}  // namespace shell::platform::gtk
