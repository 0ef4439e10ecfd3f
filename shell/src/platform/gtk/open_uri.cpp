// Addresses go to the desktop's default handler for their scheme.
#include "platform/open_uri.hpp"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <memory>

#include "core/guarded.hpp"
#include "gobject.hpp"

namespace shell::platform {

namespace {

using done_fn = std::function<void(result<void>)>;

void on_launched(GObject*, GAsyncResult* res, gpointer data) {
    // Takes back the heap copy made in open_uri, so it is freed after its one call whether or not
    // the launch worked.
    std::unique_ptr<done_fn> done(static_cast<done_fn*>(data));
    GError* raw_error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri_finish(res, &raw_error);
    gtk::g_error_ptr error(raw_error);
    detail::guarded("shell open: the answer", [&] {
        if (launched)
            (*done)({});
        else
            (*done)(fail(std::string("cannot open the address: ") + (error ? error->message : "no handler")));
    });
}

}  // namespace

void open_uri(const std::string& uri, std::function<void(result<void>)> done) {
    gtk::g_ptr<GAppLaunchContext> context;
    // The launch context lets the started application tie its window to this display and the
    // user's action. Without a display it stays null, and the launch goes ahead without one.
    if (auto* display = gdk_display_get_default())
        context =
            gtk::g_ptr<GAppLaunchContext>(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
    // The callback runs after this function has returned, so `done` moves to the heap.
    g_app_info_launch_default_for_uri_async(uri.c_str(), context.get(), nullptr, &on_launched,
                                            new done_fn(std::move(done)));
}

}  // namespace shell::platform
