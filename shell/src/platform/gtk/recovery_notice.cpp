/*
 * Builds the native widgets that stand in for a page whose process keeps ending: a title, an
 * explanation and two buttons. Both buttons share one click handler and one heap record with the
 * two callbacks, and a mark on the restart button tells the handler which to run. The record is
 * tied to the outer box and goes when the box does. The styles are installed for the display
 * before the first notice is built. The caller must put the returned box into a container.
 */
#include "recovery_notice.hpp"

#include <memory>

#include "gobject.hpp"

namespace shell::platform::gtk {

namespace {

struct actions {
    std::function<void()> restart, quit;
};

// Serves both buttons. An empty callback would throw when called, and the catch drops that like
// any other exception.
void on_button(GtkButton* button, gpointer data) {
    const auto* a = static_cast<const actions*>(data);
    // Only the presence of the mark counts: the quit button never gets one, so its lookup yields
    // null.
    const bool restart = g_object_get_data(G_OBJECT(button), "shell-restart") != nullptr;
    // Nothing may escape into GLib.
    try {
        (restart ? a->restart : a->quit)();
    } catch (...) {
    }
}

// Light text on the window's own dark background; the page's look is gone with the page.
void add_style() {
    // Notices can be built repeatedly, and each further provider would pile the same rules onto
    // the display. The plain flag relies on GTK being used from one thread.
    static bool added = false;
    if (added) return;
    added = true;
    g_ptr<GtkCssProvider> css(gtk_css_provider_new());
    // The child selector limits the text colour to labels directly in the box; labels inside the
    // buttons take their colour from the button rules. The suggested-action rule is more specific
    // and so wins over the general button rule.
    gtk_css_provider_load_from_data(css.get(),
                                    ".shell-recovery > label { color: #E2E8F0; }"
                                    ".shell-recovery > label.shell-recovery-title { font-size: 18pt; }"
                                    ".shell-recovery button { background: #1E293B; color: #E2E8F0; }"
                                    ".shell-recovery button.suggested-action { background: #2563EB; "
                                    "color: #FFFFFF; }",
                                    -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css.get()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

recovery_notice make_recovery_notice(const notice_text& text, std::function<void()> restart,
                                     std::function<void()> quit) {
    add_style();
    auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
    gtk_widget_add_css_class(box, "shell-recovery");
    // Centred both ways, the box keeps its natural size instead of filling the stack.
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);

    auto* title = gtk_label_new("The interface has stopped");
    gtk_widget_add_css_class(title, "shell-recovery-title");
    // With three ends and the reason "crashed" this reads "Its process ended 3 times within a
    // minute (last: crashed)".
    const std::string body_text =
        "Its process ended " + std::to_string(text.ends) + " times within a minute (last: " + text.reason +
        "), so it is not started again by itself. Sound from the interface has stopped. What was stored " +
        "is kept and comes back with it.";
    auto* body = gtk_label_new(body_text.c_str());
    gtk_label_set_wrap(GTK_LABEL(body), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(body), 56);
    gtk_label_set_justify(GTK_LABEL(body), GTK_JUSTIFY_CENTER);

    auto* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_widget_set_halign(buttons, GTK_ALIGN_CENTER);
    auto* again = gtk_button_new_with_label("Restart Interface");
    gtk_widget_add_css_class(again, "suggested-action");
    // Any non-null value would do as the mark; the button's own address is at hand.
    g_object_set_data(G_OBJECT(again), "shell-restart", again);
    auto* leave = gtk_button_new_with_label(("Quit " + text.product).c_str());
    auto* held = new actions{std::move(restart), std::move(quit)};
    // The actions live as long as the notice.
    g_object_set_data_full(
        G_OBJECT(box), "shell-recovery-actions", held, +[](gpointer p) { delete static_cast<actions*>(p); });
    // The handlers only borrow the record. That holds because both buttons sit inside the box that
    // owns it.
    g_signal_connect(again, "clicked", G_CALLBACK(on_button), held);
    g_signal_connect(leave, "clicked", G_CALLBACK(on_button), held);
    gtk_box_append(GTK_BOX(buttons), again);
    gtk_box_append(GTK_BOX(buttons), leave);

    gtk_box_append(GTK_BOX(box), title);
    gtk_box_append(GTK_BOX(box), body);
    gtk_box_append(GTK_BOX(box), buttons);
    // The second pointer is borrowed from the box, for the caller to focus once the notice is on
    // show.
    return {box, again};
}

}  // namespace shell::platform::gtk
