#include "application.hpp"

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
#include "instance.hpp"
#include "page_scripts.hpp"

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
    const auto& desktop = m_context.config.desktop;
    m_desktop = platform::make_desktop({desktop.app_id, desktop.icon_name, desktop.icon_dirs, m_executable,
                                        m_options.arguments.empty() ? "" : m_options.arguments.front()});
}

application::~application() = default;

void application::terminate(int status) {
    // The first caller ends the program; one that comes while the plugins write out their data waits for
    // the end instead of cutting it short. The main thread may come again from inside the page's hand-over
    // (a second Ctrl+Q): it ends at once with what has been handed over.
    static std::recursive_mutex ending;
    static bool handing_over = false;
    ending.lock();
    if (!handing_over) {
        handing_over = true;
        hand_over_from_page();
    }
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

void application::hand_over_from_page() {
    // The page keeps its last changes for a moment before handing them to the plugins; it gets a bounded
    // time to do so, and the main loop runs meanwhile so its calls are answered.
    constexpr auto k_wait = std::chrono::milliseconds(500);
    if (!m_main || !page_can_answer() || !platform::owns_main_loop()) return;
    // The wait is kept by the page's answer: it may still be on its way when the time is up, and the
    // process ends before it could be read.
    auto wait = platform::make_nested_wait();
    m_main->view().call_async(
        "return await window[Symbol.for('shell.bridge')]?.__beforeEnd?.();", [wait](result<void> done) {
            if (!done) std::fprintf(stderr, "the page's hand-over failed: %s\n", done.error().c_str());
            wait->done();
        });
    if (!wait->run(k_wait))
        std::fprintf(stderr, "the page did not hand over its last changes within %lld ms\n",
                     static_cast<long long>(k_wait.count()));
}

result<void> application::run() {
    // Read before the platform starts its threads; the copy's own successors are told afresh.
    const bool taking_over = std::getenv(k_take_over_variable) != nullptr;
    ::unsetenv(k_take_over_variable);
    if (auto opened = m_desktop->open_display(); !opened) return fail(opened.error());
    // One copy per data folder: a second start hands its activation to the running copy, which brings its
    // window to the front, and ends. Without a session bus the copy runs as a lone one, and the data
    // folder's lock keeps two copies apart.
    const bool remote = m_desktop->instance().register_instance(
        instance_id(m_context.config.id.identifier, m_handle.data_dir));
    if (remote) {
        std::fprintf(stderr, "already running on %s: its window is brought to the front\n",
                     m_handle.data_dir.c_str());
    } else if (!take_data_folder(taking_over)) {
        std::fprintf(stderr, "%s; this copy ends without opening it\n", m_refusal->c_str());
    }
    // A polite end (a session logging out, a service manager, Ctrl+C in a terminal) keeps what was stored.
    if (!remote && !m_refusal) platform::on_end_request([this] { terminate(0); });
    m_desktop->run([this] { activate(); });
    if (m_failure) return fail(*m_failure);
    if (m_refusal) return fail(*m_refusal);
    return {};
}

void application::activate() {
    // Another start on this data folder: the running copy comes to the front.
    if (m_refusal) return m_desktop->show_refusal(m_context.config.id.product_name, m_handle.data_dir);
    if (m_main) {
        m_main->present();
        return;
    }
    try {
        m_desktop->register_scheme(m_context.config.scheme,
                                   [this](std::shared_ptr<platform::scheme_request> r) { on_app_scheme(r); });
        if (m_context.config.security.asset_protocol_enabled)
            m_desktop->register_scheme(
                k_asset_scheme,
                make_asset_handler({m_context.config.security.asset_scope, m_handle.data_dir,
                                    m_context.authority, m_origin, m_context.config.file_types}));
        if (m_options.automation)
            m_desktop->allow_automation({m_context.package.name, m_context.config.id.version});

        if (m_context.config.windows.empty()) throw std::runtime_error("no window configured");
        create_window(m_context.config.windows.front());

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
            m_main->accept_file_drops(make_page_drop_sink(
                m_main->view(), {m_origin, m_context.authority, m_context.config.file_types}));
            start_scripts.push_back(page_scripts::file_drop);
        }

        m_main->view().add_user_script(
            bridge_script(m_context.config.bridge_global, m_ipc_base, m_token, early_scripts, start_scripts),
            m_origin);
        m_main->view().load(m_origin + "/" + m_context.config.windows.front().url);
    } catch (const std::exception& e) {
        m_failure = e.what();
        m_desktop->quit();
    }
}

void application::create_window(const window_config& cfg) {
    // Local storage lives in a dot-folder of the data folder, out of reach of every file scope.
    m_main = m_desktop->create_window(
        {m_handle.webview_data_dir, m_handle.cache_dir / "webview", m_origin, m_options.automation}, cfg,
        platform::window_events{
            .close_requested = [this] { return on_close_request(); },
            .load_started = [this] { on_load_started(); },
            .load_finished = [this] { on_load_finished(); },
            .process_ended = [this](platform::process_end r) { on_process_ended(r); },
        });
    // A window that keeps its last frame and ignores every click is worse than a reloaded page.
    m_recovery = std::make_unique<page_recovery>(m_main->view(), m_origin);
    m_desktop->install_default_menu(*m_main, m_context.config.id.product_name, [this] { terminate(0); });
    m_main->show_as_configured();
}

void application::on_load_started() {
    // A load after a crash runs in a new web process.
    m_page_loaded = false;
    m_page_gone = false;
    for (auto& p : m_parts.plugins) p->page_started();
}

void application::on_load_finished() {
    m_page_loaded = true;
    m_recovery->on_load_finished();
}

void application::on_process_ended(platform::process_end reason) {
    m_page_gone = true;
    if (m_recovery->on_terminated(reason) == page_recovery::outcome::given_up) show_recovery_notice();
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
    return label == "main" ? static_cast<void*>(m_main.get()) : nullptr;
}

result<void> application::emit(std::string_view event, const nlohmann::json& payload) {
    if (!m_main || m_page_gone) return fail("the page is not running");
    const auto& global = m_context.config.bridge_global;
    std::string script = "window[" + nlohmann::json(global).dump() + "]?.__emit(" +
                         nlohmann::json(std::string(event)).dump() + ", " + payload.dump() + ");";
    m_main->view().evaluate(script);
    return {};
}

}  // namespace detail
}  // namespace shell
