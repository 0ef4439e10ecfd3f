#include "desktop.hpp"

#include <cstdio>

#include "core/guarded.hpp"
#include "core/rendering.hpp"
#include "core/web_memory.hpp"
#include "scheme.hpp"
#include "shortcuts.hpp"

namespace shell::platform {

std::unique_ptr<desktop> make_desktop(const desktop_setup& setup) {
    // Before GTK and WebKit start their threads: the web process inherits what is chosen here.
    detail::choose_rendering();
    return std::make_unique<gtk::gtk_desktop>(setup);
}

namespace gtk {

result<void> gtk_desktop::open_display() {
    // GTK names the window's class (X11) and app id (Wayland) after the program; the desktop entry
    // that shows the program's icon and groups its windows is found by that name.
    if (!m_setup.app_id.empty()) g_set_prgname(m_setup.app_id.c_str());
    if (!gtk_init_check()) return fail("cannot open the display");
    use_icon_theme();
    return {};
}

void gtk_desktop::use_icon_theme() {
    if (m_setup.icon_name.empty()) return;
    auto* theme = gtk_icon_theme_get_for_display(gdk_display_get_default());
    for (const auto& relative : m_setup.icon_dirs) {
        std::error_code ec;
        auto dir = std::filesystem::weakly_canonical(m_setup.executable.parent_path() / relative, ec);
        if (!ec && std::filesystem::is_directory(dir, ec)) gtk_icon_theme_add_search_path(theme, dir.c_str());
    }
    // The default also covers the dialogs the program opens.
    gtk_window_set_default_icon_name(m_setup.icon_name.c_str());
}

void gtk_desktop::run(std::function<void()> activate) {
    m_activate = std::move(activate);
    if (!m_app) m_app = g_ptr<GtkApplication>(gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE));
    m_connections.push_back(connect_signal(m_app.get(), "activate", &on_activate, this));
    // Our own flags are the caller's; GApplication sees only the program name. A second copy's run only
    // asks the running one to activate.
    std::string argv0 = m_setup.argv0.empty() ? "shell" : m_setup.argv0;
    char* argv[] = {argv0.data(), nullptr};
    g_application_run(G_APPLICATION(m_app.get()), 1, argv);
}

void gtk_desktop::on_activate(GtkApplication*, gpointer self) {
    detail::guarded("activation", [&] { static_cast<gtk_desktop*>(self)->m_activate(); });
}

void gtk_desktop::quit() {
    if (m_app) g_application_quit(G_APPLICATION(m_app.get()));
}

WebKitWebContext* gtk_desktop::web_context() {
    if (!m_web_context) {
        g_unique<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free> memory(
            webkit_memory_pressure_settings_new());
        webkit_memory_pressure_settings_set_memory_limit(memory.get(), detail::web_memory_limit_mib());
        m_web_context = g_ptr<WebKitWebContext>(WEBKIT_WEB_CONTEXT(
            g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory.get(), nullptr)));
    }
    return m_web_context.get();
}

void gtk_desktop::register_scheme(const std::string& name, scheme_handler handler) {
    gtk::register_scheme(web_context(), name, std::move(handler));
}

void gtk_desktop::allow_automation(const automation_info& info) {
    m_automation = std::make_unique<automation>(web_context(), info, [this] { return m_view.get(); });
}

std::unique_ptr<window> gtk_desktop::create_window(const window_setup& setup, const window_config& cfg,
                                                   window_events events) {
    // Local storage lives where the setup says (a dot-folder of the data folder, out of reach of every
    // file scope).
    auto data = setup.web_data_dir.string();
    auto cache = setup.web_cache_dir.string();
    m_session = g_ptr<WebKitNetworkSession>(webkit_network_session_new(data.c_str(), cache.c_str()));
    auto made = std::make_unique<main_window>(m_app.get(), web_context(), m_session.get(), setup, cfg,
                                              m_setup.icon_name, std::move(events));
    m_view = g_ptr<WebKitWebView>::ref(made->native_view());
    return made;
}

void gtk_desktop::install_default_menu(window& main, const std::string&, std::function<void()> quit) {
    // Linux has no default application menu: its keys stand in for it.
    if (auto* w = dynamic_cast<main_window*>(&main)) install_shortcuts(w->native(), std::move(quit));
}

}  // namespace gtk
}  // namespace shell::platform
