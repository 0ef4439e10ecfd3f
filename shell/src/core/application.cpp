#include "application.hpp"

#include <glib-unix.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#include "assetproto/asset_protocol.hpp"
#include "bridge_script.hpp"
#include "builtins.hpp"
#include "file_drop.hpp"
#include "page_scripts.hpp"
#include "rendering.hpp"

namespace shell {

builder::builder() : m_parts(std::make_unique<parts>()) {}
builder::~builder() = default;
builder::builder(builder&&) noexcept = default;
builder& builder::operator=(builder&&) noexcept = default;

builder& builder::plugin(std::unique_ptr<shell::plugin> p) {
    m_parts->plugins.push_back(std::move(p));
    return *this;
}
builder& builder::invoke_handler(command_handler handler, command_lane_fn lanes) {
    m_parts->commands = std::move(handler);
    m_parts->command_lanes = std::move(lanes);
    return *this;
}
builder& builder::on_window_event(window_event_handler handler) {
    m_parts->window_events = std::move(handler);
    return *this;
}

result<void> builder::run(app_context context, run_options options) && {
    // Before GTK and WebKit start their threads: the web process inherits what is chosen here.
    detail::choose_rendering();
    detail::application app(std::move(context), std::move(options), std::move(*m_parts));
    return app.run();
}

namespace detail {

namespace {

std::string random_token() {
    std::random_device rd;
    std::string hex;
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) hex += digits[rd() % 16];
    return hex;
}

std::filesystem::path self_executable(const std::vector<std::string>& args) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return p;
    return args.empty() ? std::filesystem::path() : std::filesystem::absolute(args.front(), ec);
}

GdkRGBA to_gdk(const rgba& c) {
    return GdkRGBA{static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                   static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

}  // namespace

application::application(app_context context, run_options options, builder::parts parts)
    : m_context(std::move(context)), m_options(std::move(options)), m_parts(std::move(parts)) {
    m_handle = resolve_app_handle(m_context.config.id.identifier);
    m_handle.exit = [this](int status) { terminate(status); };
    m_executable = self_executable(m_options.arguments);
    m_origin = m_context.config.scheme + "://localhost";
    m_ipc_base = m_origin + "/.shell/ipc/";
    m_token = random_token();
    for (auto& p : builtin_modules()) m_parts.plugins.push_back(std::move(p));
    for (auto& p : m_parts.plugins) m_plugin_by_name.emplace(std::string(p->name()), p.get());
}

application::~application() = default;

void application::terminate(int status) {
    // The first caller ends the program; one that comes while the plugins write out their data waits for
    // the end instead of cutting it short.
    static std::mutex ending;
    ending.lock();
    for (auto& p : m_parts.plugins) {
        try {
            p->before_exit();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "plugin %s failed before exit: %s\n", std::string(p->name()).c_str(),
                         e.what());
        } catch (...) {
            std::fprintf(stderr, "plugin %s failed before exit\n", std::string(p->name()).c_str());
        }
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

result<void> application::run() {
    // GTK names the window's class (X11) and app id (Wayland) after the program; the desktop entry
    // that shows the program's icon and groups its windows is found by that name.
    if (const auto& id = m_context.config.desktop.app_id; !id.empty()) g_set_prgname(id.c_str());
    if (!gtk_init_check()) return fail("cannot open the display");
    use_icon_theme();
    // No application id: several copies may run side by side (tests do), and no D-Bus name is needed.
    m_app = g_ptr<GtkApplication>(gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE));
    // A polite end (a session logging out, a service manager, Ctrl+C in a terminal) keeps what was stored.
    auto on_signal = +[](gpointer self) -> gboolean { static_cast<application*>(self)->terminate(0); };
    g_unix_signal_add(SIGTERM, on_signal, this);
    g_unix_signal_add(SIGINT, on_signal, this);
    g_signal_connect(m_app.get(), "activate", G_CALLBACK(+[](GtkApplication*, gpointer self) {
                         static_cast<application*>(self)->activate();
                     }),
                     this);
    // Our own flags are the caller's; GApplication sees only the program name.
    std::string argv0 = m_options.arguments.empty() ? "shell" : m_options.arguments.front();
    char* argv[] = {argv0.data(), nullptr};
    g_application_run(G_APPLICATION(m_app.get()), 1, argv);
    if (m_failure) return fail(*m_failure);
    return {};
}

void application::use_icon_theme() {
    const auto& desktop = m_context.config.desktop;
    if (desktop.icon_name.empty()) return;
    auto* theme = gtk_icon_theme_get_for_display(gdk_display_get_default());
    for (const auto& relative : desktop.icon_dirs) {
        std::error_code ec;
        auto dir = std::filesystem::weakly_canonical(m_executable.parent_path() / relative, ec);
        if (!ec && std::filesystem::is_directory(dir, ec)) gtk_icon_theme_add_search_path(theme, dir.c_str());
    }
    // The default also covers the dialogs the program opens.
    gtk_window_set_default_icon_name(desktop.icon_name.c_str());
}

void application::activate() {
    try {
        m_web_context = g_ptr<WebKitWebContext>(webkit_web_context_new());
        auto* security = webkit_web_context_get_security_manager(m_web_context.get());
        const auto& scheme = m_context.config.scheme;
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
        webkit_web_context_register_uri_scheme(m_web_context.get(), scheme.c_str(),
                                               &application::on_app_scheme, this, nullptr);
        if (m_context.config.security.asset_protocol_enabled)
            register_asset_protocol(m_web_context.get(),
                                    {m_context.config.security.asset_scope, m_handle.data_dir,
                                     m_context.authority, m_origin, m_context.config.file_types});
        if (m_options.automation) enable_automation();

        // Local storage lives in a dot-folder of the data folder, out of reach of every file scope.
        auto data = m_handle.webview_data_dir.string();
        auto cache = (m_handle.cache_dir / "webview").string();
        m_session = g_ptr<WebKitNetworkSession>(webkit_network_session_new(data.c_str(), cache.c_str()));

        if (m_context.config.windows.empty()) throw std::runtime_error("no window configured");
        if (auto r = create_window(m_context.config.windows.front()); !r) throw std::runtime_error(r.error());

        std::vector<std::string> early_scripts, start_scripts;
        for (auto& p : m_parts.plugins) {
            const nlohmann::json settings =
                m_context.config.plugins.value(std::string(p->name()), nlohmann::json());
            if (auto r = p->init(*this, settings); !r)
                throw std::runtime_error("plugin " + std::string(p->name()) + ": " + r.error());
            early_scripts.push_back(p->early_script());
            start_scripts.push_back(p->start_script());
        }
        // Files dragged from the desktop: with native drop handling off they reach the page as DOM
        // drag-and-drop events through our relay, since WebKit withholds their contents from pages.
        // With it on, the shell would take them itself (not built: WebKit's own handling applies).
        // The page reads them through the asset protocol, so the relay needs it.
        if (!m_context.config.windows.front().drag_drop_enabled &&
            m_context.config.security.asset_protocol_enabled) {
            attach_file_drop(m_window, m_view, {m_origin, m_context.authority, m_context.config.file_types});
            start_scripts.push_back(page_scripts::file_drop);
        }

        auto* ucm = webkit_web_view_get_user_content_manager(m_view);
        auto source =
            bridge_script(m_context.config.bridge_global, m_ipc_base, m_token, early_scripts, start_scripts);
        std::string pattern = m_origin + "/*";
        const char* allow[] = {pattern.c_str(), nullptr};
        auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
        webkit_user_content_manager_add_script(ucm, script);
        webkit_user_script_unref(script);

        const auto& url = m_context.config.windows.front().url;
        webkit_web_view_load_uri(m_view, (m_origin + "/" + url).c_str());
    } catch (const std::exception& e) {
        m_failure = e.what();
        g_application_quit(G_APPLICATION(m_app.get()));
    }
}

result<void> application::create_window(const window_config& cfg) {
    auto* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_web_context.get(),
                                          "network-session", m_session.get(), "website-policies", policies,
                                          "is-controlled-by-automation", m_options.automation ? TRUE : FALSE,
                                          nullptr));
    g_object_unref(policies);
    auto bg = to_gdk(cfg.background);
    webkit_web_view_set_background_color(m_view, &bg);

    m_window = GTK_WINDOW(gtk_application_window_new(m_app.get()));
    gtk_window_set_title(m_window, cfg.title.c_str());
    if (const auto& icon = m_context.config.desktop.icon_name; !icon.empty())
        gtk_window_set_icon_name(m_window, icon.c_str());
    gtk_window_set_default_size(m_window, cfg.width, cfg.height);
    if (cfg.min_width > 0 || cfg.min_height > 0)
        gtk_widget_set_size_request(GTK_WIDGET(m_window), cfg.min_width, cfg.min_height);
    gtk_window_set_decorated(m_window, cfg.decorations);
    gtk_window_set_resizable(m_window, cfg.resizable);
    gtk_window_set_deletable(m_window, cfg.closable);

    // The window's own colour shows before the page paints: never a white flash.
    auto* css = gtk_css_provider_new();
    char colour[160];
    std::snprintf(colour, sizeof colour, "window.shell-main { background-color: rgba(%d,%d,%d,%.3f); }",
                  cfg.background.r, cfg.background.g, cfg.background.b, cfg.background.a / 255.0);
    gtk_css_provider_load_from_data(css, colour, -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    gtk_widget_add_css_class(GTK_WIDGET(m_window), "shell-main");

    gtk_window_set_child(m_window, GTK_WIDGET(m_view));

    g_signal_connect(m_window, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer self) -> gboolean {
                         return static_cast<application*>(self)->on_close_request() ? TRUE : FALSE;
                     }),
                     this);
    g_signal_connect(m_view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent ev, gpointer self) {
                         auto* app = static_cast<application*>(self);
                         if (ev == WEBKIT_LOAD_STARTED) {
                             // A load after a crash runs in a new web process.
                             app->m_page_loaded = false;
                             app->m_page_gone = false;
                             for (auto& p : app->m_parts.plugins) p->page_started();
                         }
                         if (ev == WEBKIT_LOAD_FINISHED) {
                             app->m_page_loaded = true;
                             app->m_recovery->on_load_finished();
                         }
                     }),
                     this);
    // A window that keeps its last frame and ignores every click is worse than a reloaded page.
    m_recovery = std::make_unique<page_recovery>(m_view, m_origin);
    g_signal_connect(m_view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
                         auto* app = static_cast<application*>(self);
                         app->m_page_gone = true;
                         app->m_recovery->on_terminated(reason);
                     }),
                     this);
    // The main view never leaves the app's origin and opens no windows of its own.
    g_signal_connect(m_view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self) -> gboolean {
                         auto* app = static_cast<application*>(self);
                         if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
                             webkit_policy_decision_ignore(decision);
                             return TRUE;
                         }
                         if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
                         auto* action = webkit_navigation_policy_decision_get_navigation_action(
                             WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                         const char* uri =
                             webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                         std::string_view target = uri ? uri : "";
                         if (target.rfind(app->m_origin + "/", 0) != 0) {
                             webkit_policy_decision_ignore(decision);
                             return TRUE;
                         }
                         return FALSE;
                     }),
                     this);

    install_shortcuts();
    if (cfg.maximized) gtk_window_maximize(m_window);
    if (cfg.fullscreen) gtk_window_fullscreen(m_window);
    if (cfg.visible) gtk_window_present(m_window);
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
    return {};
}

void application::install_shortcuts() {
    // Linux has no default application menu; its keys are ours: quit, close window, full screen.
    auto* controller = gtk_shortcut_controller_new();
    gtk_event_controller_set_propagation_phase(controller, GTK_PHASE_CAPTURE);
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(controller), GTK_SHORTCUT_SCOPE_GLOBAL);
    auto add = [&](const char* trigger, GtkShortcutFunc fn) {
        gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(controller),
                                             gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger),
                                                              gtk_callback_action_new(fn, this, nullptr)));
    };
    add(
        "<Control>q", +[](GtkWidget*, GVariant*, gpointer self) -> gboolean {
            static_cast<application*>(self)->terminate(0);
        });
    add(
        "<Control>w", +[](GtkWidget*, GVariant*, gpointer self) -> gboolean {
            gtk_window_close(static_cast<application*>(self)->m_window);
            return TRUE;
        });
    add(
        "F11", +[](GtkWidget*, GVariant*, gpointer self) -> gboolean {
            auto* w = static_cast<application*>(self)->m_window;
            if (gtk_window_is_fullscreen(w))
                gtk_window_unfullscreen(w);
            else
                gtk_window_fullscreen(w);
            return TRUE;
        });
    gtk_widget_add_controller(GTK_WIDGET(m_window), controller);
}

namespace {

WebKitWebView* automation_view(WebKitAutomationSession*, gpointer view) {
    return WEBKIT_WEB_VIEW(view);
}

}  // namespace

void application::enable_automation() {
    webkit_web_context_set_automation_allowed(m_web_context.get(), TRUE);
    auto started = +[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
        auto* app = static_cast<application*>(self);
        auto* info = webkit_application_info_new();
        webkit_application_info_set_name(info, app->m_context.package.name.c_str());
        unsigned major = 0, minor = 0, micro = 0;
        std::sscanf(app->m_context.config.id.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
        webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                            static_cast<guint64>(micro));
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        // The session drives the one view the program has.
        g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), app->m_view);
    };
    g_signal_connect(m_web_context.get(), "automation-started", G_CALLBACK(started), this);
}

bool application::on_close_request() {
    // A page that can no longer answer must not leave an unclosable window.
    if (!page_can_answer() || !m_parts.window_events) terminate(0);
    window_event ev(window_event_kind::close_requested, "main");
    try {
        m_parts.window_events(ev, *this);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window event handler failed: %s\n", e.what());
    }
    if (ev.close_prevented()) return true;
    terminate(0);
}

void* application::native_window(std::string_view label) {
    return label == "main" ? static_cast<void*>(m_window) : nullptr;
}

result<void> application::emit(std::string_view event, const nlohmann::json& payload) {
    if (!m_view || m_page_gone) return fail("the page is not running");
    const auto& global = m_context.config.bridge_global;
    std::string script = "window[" + nlohmann::json(global).dump() + "]?.__emit(" +
                         nlohmann::json(std::string(event)).dump() + ", " + payload.dump() + ");";
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    return {};
}

}  // namespace detail
}  // namespace shell
