// Notifications through the desktop's notification service on the session bus.
#include "platform/notifications.hpp"

#include <gio/gio.h>

#include <memory>

#include "core/guarded.hpp"
#include "gobject.hpp"

namespace shell::platform {

namespace {

constexpr const char* k_service = "org.freedesktop.Notifications";
constexpr const char* k_object = "/org/freedesktop/Notifications";
// When this runs out the call ends with an error, so the caller still gets an answer.
constexpr int k_call_timeout_ms = 10000;

// One request on its way through the two asynchronous steps. It lives on the heap and belongs to
// whichever callback is pending, which either answers and frees it or hands it on.
struct notify_job {
    notification note;
    std::function<void(result<void>)> done;

    void answer(result<void> r) {
        // The answer runs inside a GLib callback, so the caller's code goes through the guard.
        detail::guarded("notification: the answer", [&] { done(std::move(r)); });
    }
};

std::string message_of(const gtk::g_error_ptr& error, const char* fallback) {
    return error ? error->message : fallback;
}

void answer_missing(notify_job& job, const std::string& why) {
    job.answer(fail("the desktop's notification service is not available: " + why));
}

void on_notified(GObject* source, GAsyncResult* res, gpointer data) {
    std::unique_ptr<notify_job> job(static_cast<notify_job*>(data));
    GError* raw_error = nullptr;
    gtk::g_variant_ptr answer(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, &raw_error));
    gtk::g_error_ptr error(raw_error);
    if (!answer) {
        // These two errors mean that nobody provides the service; others, such as a timeout, mean
        // that it was asked but did not show the note.
        bool missing = g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                       g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
        auto why = message_of(error, "no answer");
        if (missing)
            answer_missing(*job, why);
        else
            job->answer(fail("the notification was not shown: " + why));
        return;
    }
    job->answer({});
}

void on_bus(GObject*, GAsyncResult* res, gpointer data) {
    // Ownership is taken first, so the early return below frees the job.
    std::unique_ptr<notify_job> job(static_cast<notify_job*>(data));
    GError* raw_error = nullptr;
    gtk::g_ptr<GDBusConnection> bus(g_bus_get_finish(res, &raw_error));
    gtk::g_error_ptr error(raw_error);
    if (!bus) {
        answer_missing(*job, "no session bus: " + message_of(error, "unknown error"));
        return;
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    const auto& n = job->note;
    // The zero asks for a new notification instead of replacing one, the null stands for an empty
    // list of actions, the hints stay empty, and -1 leaves the display time to the service.
    GVariant* params =
        g_variant_new("(susssasa{sv}i)", n.app_name.c_str(), 0u, n.icon.c_str(), n.title.c_str(),
                      n.body.c_str(), nullptr, &hints, -1);  // floating: the call takes it
    // The job is released to on_notified, which runs on success and failure alike. A reply of
    // another type than one unsigned number arrives as an error.
    g_dbus_connection_call(bus.get(), k_service, k_object, k_service, "Notify", params, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, k_call_timeout_ms, nullptr, on_notified, job.release());
}

}  // namespace

void show_notification(notification note, std::function<void(result<void>)> done) {
    // Returns at once; `done` is called later from the main loop.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, new notify_job{std::move(note), std::move(done)});
}

}  // namespace shell::platform
