// One running copy per instance id: the GtkApplication's name on the session bus.
#include <cstdio>
#include <thread>

#include "desktop.hpp"

namespace shell::platform::gtk {

namespace {

// Whether the copy that owns `name` answers: one that has just ended may keep its name for a moment,
// until the bus has seen it go.
bool owner_answers(GDBusConnection* bus, const std::string& name) {
    // A ping only asks whether somebody is there: NO_AUTO_START keeps the bus from launching a
    // service for the name just to answer it. The call blocks for up to five seconds. Errors, the
    // timeout included, leave the reply null and count as no answer.
    GError* raw_error = nullptr;
    g_variant_ptr reply(g_dbus_connection_call_sync(bus, name.c_str(), "/", "org.freedesktop.DBus.Peer",
                                                    "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                    5000, nullptr, &raw_error));
    g_error_ptr error(raw_error);
    return reply != nullptr;
}

}  // namespace

// Returns true when another copy holds the id and this process should give way, false when this
// process should carry on, either as the owner of the name or without a usable bus. Rounds run
// from attempt 0 to 20, with a 100 ms sleep after each of the first twenty, so a stale owner is
// waited out for about two seconds plus the time the pings take.
bool gtk_desktop::register_instance(const std::string& id) {
    for (int attempt = 0;; ++attempt) {
        // A registered application keeps its role, so each round needs a fresh object to ask for
        // the name again.
        m_app = g_ptr<GtkApplication>(gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
        GError* raw_error = nullptr;
        if (!g_application_register(G_APPLICATION(m_app.get()), nullptr, &raw_error)) {
            g_error_ptr error(raw_error);
            std::fprintf(stderr,
                         "cannot register on the session bus (%s); the data folder's lock alone keeps "
                         "copies apart\n",
                         error ? error->message : "unknown error");
            // With no id and the non-unique flag this application needs no name on the bus, so
            // m_app is usable for windows even after the failure.
            m_app = g_ptr<GtkApplication>(gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE));
            return false;
        }
        auto* app = G_APPLICATION(m_app.get());
        // Not remote means the name is now ours.
        if (!g_application_get_is_remote(app)) return false;
        // On the last round the ping is skipped: an owner that still has the name after all the
        // waiting counts as running, even if silent.
        if (attempt == 20 || owner_answers(g_application_get_dbus_connection(app), id)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void gtk_desktop::release_instance() {
    // The successor must become the running copy at once, not hand its activation back to this one.
    if (!m_app) return;
    auto* bus = g_application_get_dbus_connection(G_APPLICATION(m_app.get()));
    const char* id = g_application_get_application_id(G_APPLICATION(m_app.get()));
    // The fallback application has no id, so there is no name to give up.
    if (!bus || !id) return;
    GError* raw_error = nullptr;
    // The call is synchronous so that the bus has dealt with the name before this returns. It
    // waits at most two seconds, and a failed call is only reported.
    g_variant_ptr reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &raw_error));
    g_error_ptr error(raw_error);
    if (error) std::fprintf(stderr, "cannot give up the bus name: %s\n", error->message);
}

void gtk_desktop::show_refusal(const std::string& product, const std::filesystem::path& data_dir) {
    if (m_refusal_window) {
        gtk_window_present(m_refusal_window);
        return;
    }
    m_refusal_window = GTK_WINDOW(gtk_application_window_new(m_app.get()));
    gtk_window_set_title(m_refusal_window, product.c_str());
    gtk_window_set_resizable(m_refusal_window, FALSE);
    auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    for (auto margin : {&gtk_widget_set_margin_top, &gtk_widget_set_margin_bottom,
                        &gtk_widget_set_margin_start, &gtk_widget_set_margin_end})
        margin(box, 24);
    auto* title = gtk_label_new(nullptr);
    // The product name is escaped because the label parses markup: an ampersand or angle bracket
    // in it would otherwise break the heading.
    std::unique_ptr<char, g_free_deleter> heading(
        g_markup_printf_escaped("<b>%s is already running</b>", product.c_str()));
    gtk_label_set_markup(GTK_LABEL(title), heading.get());
    const std::string text =
        "Another copy of " + product + " is using its data folder (" + data_dir.string() +
        "), but its window cannot be brought up from here. " +
        "This copy closes without opening the folder, so nothing stored there is touched.";
    auto* body = gtk_label_new(text.c_str());
    // The window cannot be resized and takes its size from its content, so without wrapping a long
    // folder path would stretch it.
    gtk_label_set_wrap(GTK_LABEL(body), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(body), 60);
    auto* close = gtk_button_new_with_label("Close");
    gtk_widget_set_halign(close, GTK_ALIGN_END);
    // The button is the window's: the handler goes with both.
    g_signal_connect_swapped(close, "clicked", G_CALLBACK(gtk_window_destroy), m_refusal_window);
    gtk_box_append(GTK_BOX(box), title);
    gtk_box_append(GTK_BOX(box), body);
    gtk_box_append(GTK_BOX(box), close);
    gtk_window_set_child(m_refusal_window, box);
    gtk_window_set_default_widget(m_refusal_window, close);
    gtk_window_present(m_refusal_window);
    gtk_widget_grab_focus(close);
}

}  // namespace shell::platform::gtk
