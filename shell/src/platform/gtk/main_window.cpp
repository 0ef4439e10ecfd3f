/*
 * Builds the application window around one web view and turns toolkit signals into calls on the
 * owner's event callbacks. The constructor makes the view, then the window, the stack that holds
 * the view, the signal connections and the window operations; nothing appears until the window is
 * presented. The view stays in the stack throughout, and a notice is added beside it when the page
 * is lost, so switching between them is a change of the visible child. The static handlers get the
 * object itself as user data and call the owner through a guard, as they are entered from C code.
 * Navigation is decided here, without asking the owner.
 */
#include "main_window.hpp"

#include <cstdio>

#include "core/guarded.hpp"
#include "file_drop.hpp"
#include "recovery_notice.hpp"

namespace shell::platform::gtk {

namespace {

// Channels run from 0 to 255 and become fractions of one: 255 gives 1.0 and 51 gives 0.2.
GdkRGBA to_gdk(const rgba& c) {
    return GdkRGBA{static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                   static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

using detail::guarded;

// The default also takes in reasons that a newer WebKit may add, so the owner gets an answer for
// each of them.
process_end end_of(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED:
            return process_end::crashed;
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return process_end::exceeded_memory_limit;
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
            return process_end::ended_by_host;
        default:
            return process_end::other;
    }
}

// The context, session, policies and automation flag can only be set while the view is being
// constructed, hence g_object_new with properties. The view keeps its own reference to the
// policies, so the local one may go. The result is a floating widget until a container takes it.
WebKitWebView* new_view(WebKitWebContext* context, WebKitNetworkSession* session, bool automation) {
    g_ptr<WebKitWebsitePolicies> policies(
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session",
                                        session, "website-policies", policies.get(),
                                        "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
}

}  // namespace

// Members are initialised in the order the class declares them, and m_view stands before m_webview
// there. Swapping the two would hand the wrapper a pointer that is not yet set.
main_window::main_window(GtkApplication* app, WebKitWebContext* context, WebKitNetworkSession* session,
                         const window_setup& setup, const window_config& cfg, const std::string& icon_name,
                         window_events events)
    : m_config(cfg),
      m_events(std::move(events)),
      m_origin(setup.origin),
      m_view(new_view(context, session, setup.automation)),
      m_webview(m_view) {
    // The view paints a background of its own, separate from the window's, so it needs the same
    // colour.
    auto bg = to_gdk(cfg.background);
    webkit_web_view_set_background_color(m_view, &bg);

    m_window = GTK_WINDOW(gtk_application_window_new(app));
    gtk_window_set_title(m_window, cfg.title.c_str());
    if (!icon_name.empty()) gtk_window_set_icon_name(m_window, icon_name.c_str());
    gtk_window_set_default_size(m_window, cfg.width, cfg.height);
    // One positive minimum is enough to set both: 400 by 0 holds the width at 400 or more and
    // leaves the height to the content.
    if (cfg.min_width > 0 || cfg.min_height > 0)
        gtk_widget_set_size_request(GTK_WIDGET(m_window), cfg.min_width, cfg.min_height);
    gtk_window_set_decorated(m_window, cfg.decorations);
    gtk_window_set_resizable(m_window, cfg.resizable);
    gtk_window_set_deletable(m_window, cfg.closable);

    // The window's own colour shows before the page paints: never a white flash.
    g_ptr<GtkCssProvider> css(gtk_css_provider_new());
    char colour[160];
    std::snprintf(colour, sizeof colour, "window.shell-main { background-color: rgba(%d,%d,%d,%.3f); }",
                  cfg.background.r, cfg.background.g, cfg.background.b, cfg.background.a / 255.0);
    gtk_css_provider_load_from_data(css.get(), colour, -1);
    // The provider applies to the whole display, so the rule names a class to keep the colour off
    // other windows.
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css.get()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_widget_add_css_class(GTK_WIDGET(m_window), "shell-main");

    m_pages = GTK_STACK(gtk_stack_new());
    // The stack takes the floating reference here and owns the view from now on.
    gtk_stack_add_named(m_pages, GTK_WIDGET(m_view), "page");
    gtk_window_set_child(m_window, GTK_WIDGET(m_pages));

    // The handlers are connected before the constructor returns, so a load the owner starts
    // afterwards is reported from its first event.
    m_connections.push_back(connect_signal(m_window, "close-request", &on_close_request, this));
    m_connections.push_back(connect_signal(m_view, "load-changed", &on_load_changed, this));
    m_connections.push_back(
        connect_signal(m_view, "web-process-terminated", &on_web_process_terminated, this));
    m_connections.push_back(connect_signal(m_view, "decide-policy", &on_decide_policy, this));
    m_ops = std::make_unique<gtk_window_ops>(m_window);
}

main_window::~main_window() = default;

void main_window::present() {
    gtk_window_present(m_window);
}

void main_window::show_as_configured() {
    // The state is requested before presenting, so the window opens in it instead of changing size
    // in view.
    if (m_config.maximized) gtk_window_maximize(m_window);
    if (m_config.fullscreen) gtk_window_fullscreen(m_window);
    if (m_config.visible) gtk_window_present(m_window);
    // Keys should reach the page at once, without a click into it first.
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

void main_window::show_notice(const notice_text& text, std::function<void()> restart,
                              std::function<void()> quit) {
    // A notice may still be in the stack from last time, since showing the page only hides it. It
    // must go before the next is added, because page names in a stack are unique; removing it also
    // drops the stack's hold on it and its callbacks.
    if (m_notice) gtk_stack_remove(m_pages, m_notice);
    auto notice = make_recovery_notice(text, std::move(restart), std::move(quit));
    m_notice = notice.widget;
    gtk_stack_add_named(m_pages, m_notice, "notice");
    // The new child must be in the stack before it can be made visible, and its button gets the
    // focus once its page is the one on show.
    gtk_stack_set_visible_child(m_pages, m_notice);
    gtk_widget_grab_focus(notice.restart);
}

void main_window::show_page() {
    // The notice stays in the stack until the next one replaces it: this runs inside its button's click.
    gtk_stack_set_visible_child(m_pages, GTK_WIDGET(m_view));
    // Otherwise the focus could stay with a button of the hidden notice.
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

void main_window::accept_file_drops(std::shared_ptr<drop_sink> sink) {
    attach_file_drop(m_window, m_view, std::move(sink));
}

gboolean main_window::on_close_request(GtkWindow*, gpointer self) {
    auto& w = *static_cast<main_window*>(self);
    // TRUE stops GTK from destroying the window. The flag starts as false, so a callback that
    // yields no answer lets the window close and cannot trap the user.
    bool keep = false;
    guarded("window: the close request", [&] { keep = w.m_events.close_requested(); });
    return keep ? TRUE : FALSE;
}

void main_window::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto& w = *static_cast<main_window*>(self);
    guarded("window: a page load", [&] {
        // Redirects and commits are not passed on. WebKit also reports a failed load as finished,
        // so the second event does not prove that the page arrived.
        if (event == WEBKIT_LOAD_STARTED) w.m_events.load_started();
        if (event == WEBKIT_LOAD_FINISHED) w.m_events.load_finished();
    });
}

void main_window::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                            gpointer self) {
    auto& w = *static_cast<main_window*>(self);
    guarded("window: the end of the web process", [&] { w.m_events.process_ended(end_of(reason)); });
}

// The main view never leaves the app's origin and opens no windows of its own.
gboolean main_window::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer self) {
    auto& w = *static_cast<main_window*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // Ignoring the decision refuses the window, and TRUE tells WebKit that the matter is
        // settled.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // Other kinds, such as decisions about a response, get WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view target = uri ? uri : "";
    // The slash closes the host name: with an origin ending in host "one", an address on
    // "one.other" shares the prefix but is refused. A missing address becomes empty text and is
    // refused too.
    if (!target.starts_with(w.m_origin + "/")) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

}  // namespace shell::platform::gtk
