/*
 * Serves the page's window commands for the single window `main`. Init finds the window and builds
 * a table from command name to function; invoke checks the label, looks the name up, runs the
 * function at once and replies with its value or error. Getters and actions share small wrappers,
 * so each entry is one call on the window. Maximise toggles alone keep state between calls, to
 * recognise one double-click reported twice.
 */
#include "window_module.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "../call_args.hpp"
#include "core/page_scripts.hpp"
#include "platform/window.hpp"

namespace shell::plugins {

namespace {

using json = nlohmann::json;

// A double-click on the drag region reaches both the script and, often, the page's own handler;
// two toggles that close together come from one double-click and count once.
constexpr auto k_same_double_click = std::chrono::milliseconds(500);

json physical_size(platform::size s) {
    return {{"width", s.width}, {"height", s.height}};
}

// The window layer's rectangles are multiplied by the monitor's scale before the page sees them:
// 1920 by 1080 at scale 2 is reported as 3840 by 2160. The position is scaled the same way.
json rect_json(const platform::rect& r, int scale) {
    return {{"position", {{"x", r.x * scale}, {"y", r.y * scale}}},
            {"size", physical_size({r.width * scale, r.height * scale})}};
}

json monitor_json(const std::optional<platform::monitor_info>& m) {
    // No monitor becomes JSON null. A monitor without a name is still reported, with a null name.
    if (!m) return nullptr;
    auto where = rect_json(m->geometry, m->scale);
    return {{"name", m->name ? json(*m->name) : json(nullptr)},
            {"size", where["size"]},
            {"position", where["position"]},
            {"workArea", rect_json(m->work_area, m->scale)},
            {"scaleFactor", m->scale}};
}

class window_module final : public plugin {
  public:
    std::string_view name() const override { return "window"; }
    std::string start_script() const override { return detail::page_scripts::drag_region; }

    result<void> init(plugin_host& host, const json&) override {
        // The cast relies on the host handing out a platform::window under this name. The module
        // keeps a plain pointer to its operations and does not own them, so the window must
        // outlive the module.
        auto* window = static_cast<platform::window*>(host.native_window("main"));
        if (!window) return fail("the window main does not exist");
        m_window = &window->ops();
        // Has to follow the assignment above, because the table's functions capture the pointer's
        // value as it is now.
        build_commands();
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        auto& label = object_arg(call, "label");
        // Without a label the command is meant for the window that sent it. A label of another
        // type is refused below before `wanted` is used.
        std::string wanted = label.is_string() ? label.get<std::string>() : call.window_label;
        if (!label.is_null() && !label.is_string())
            return reply(
                invoke_response::error(invalid_arg("label", command, "invalid type: expected a string")));
        if (wanted != "main") return reply(invoke_response::error("window not found: " + wanted));
        auto it = m_commands.find(command);
        if (it == m_commands.end()) return reply(unsupported(name(), command));
        auto answer = it->second(call);
        if (!answer) return reply(invoke_response::error(answer.error()));
        reply(json_reply(*answer));
    }

  private:
    using command_fn = std::function<result<json>(const invoke_call&)>;

    // Both commands end here, and the flag tells which side asked. Only toggles from different
    // sides can pair, so two quick calls from the page alone both take effect.
    result<json> toggle_maximize(bool from_drag_region) {
        const auto now = std::chrono::steady_clock::now();
        bool paired = m_last_toggle && m_last_toggle_from_region != from_drag_region &&
                      now - *m_last_toggle < k_same_double_click;
        // A pair clears the memory, so a third toggle starts afresh. With the script at 0 ms, the
        // page at 80 ms and the script at 300 ms, the first and third act and the second is
        // dropped.
        m_last_toggle = paired ? std::nullopt : std::optional(now);
        m_last_toggle_from_region = from_drag_region;
        if (paired) return json(nullptr);
        // Tested after the time is stored, so a toggle that does nothing here can still pair with
        // the next. The page is not told of an error; `is_maximizable` gives it the same
        // is_resizable answer beforehand.
        if (!m_window->is_resizable()) return json(nullptr);
        m_window->toggle_maximized();
        return json(nullptr);
    }

    void build_commands() {
        auto* w = m_window;
        // Wraps a call without a result into a command that ignores its arguments and answers
        // null.
        auto act = [](std::function<void()> fn) {
            return [fn = std::move(fn)](const invoke_call&) -> result<json> {
                fn();
                return json(nullptr);
            };
        };
        // The same for a getter, whose value becomes the answer. Commands that read arguments or
        // can fail are written out in the table instead.
        auto get = [](std::function<json()> fn) {
            return [fn = std::move(fn)](const invoke_call&) -> result<json> { return fn(); };
        };
        m_commands = {
            {"show", act([w] { w->show(); })},
            {"hide", act([w] { w->hide(); })},
            {"minimize", act([w] { w->minimize(); })},
            // A close request, not a close: it goes through the app's close hand-off.
            {"close", act([w] { w->request_close(); })},
            {"toggle_maximize", [this](const invoke_call&) { return toggle_maximize(false); }},
            {"internal_toggle_maximize", [this](const invoke_call&) { return toggle_maximize(true); }},
            {"start_dragging",
             [w](const invoke_call&) -> result<json> {
                 // Starting a drag can fail, and the window's error is passed on to the page,
                 // unlike the plain actions above.
                 if (auto moved = w->start_dragging(); !moved) return fail(moved.error());
                 return json(nullptr);
             }},

            {"is_maximized", get([w] { return json(w->is_maximized()); })},
            {"is_minimized", get([w] { return json(w->is_minimized()); })},
            {"is_fullscreen", get([w] { return json(w->is_fullscreen()); })},
            {"is_visible", get([w] { return json(w->is_visible()); })},
            {"is_focused", get([w] { return json(w->is_focused()); })},
            {"is_decorated", get([w] { return json(w->is_decorated()); })},
            {"is_resizable", get([w] { return json(w->is_resizable()); })},
            {"is_maximizable", get([w] { return json(w->is_resizable()); })},
            {"is_minimizable", get([] { return json(true); })},
            {"is_closable", get([w] { return json(w->is_closable()); })},
            {"is_enabled", get([w] { return json(w->is_enabled()); })},
            {"is_always_on_top", get([] { return json(false); })},
            {"title", get([w] { return json(w->title()); })},
            {"scale_factor", get([w] { return json(w->scale_factor()); })},
            {"inner_size", get([w] { return physical_size(w->inner_size()); })},
            {"outer_size", get([w] { return physical_size(w->outer_size()); })},
            {"theme", get([w] { return json(w->prefers_dark() ? "dark" : "light"); })},
            {"get_all_windows", get([] { return json::array({"main"}); })},
            {"current_monitor", get([w] { return monitor_json(w->current_monitor()); })},
            {"primary_monitor", get([w] { return monitor_json(w->primary_monitor()); })},
            {"available_monitors", get([w] {
                 json out = json::array();
                 for (const auto& m : w->monitors()) out.push_back(monitor_json(m));
                 return out;
             })},
            {"monitor_from_point",
             [w](const invoke_call& call) -> result<json> {
                 auto& x = object_arg(call, "x");
                 auto& y = object_arg(call, "y");
                 // When both coordinates are wrong the error names x, as y is named only once x is
                 // a number.
                 if (!x.is_number() || !y.is_number())
                     return fail(invalid_arg(x.is_number() ? "y" : "x", "monitor_from_point",
                                             "invalid type: expected a number"));
                 for (const auto& m : w->monitors()) {
                     const auto& g = m.geometry;
                     double s = m.scale;
                     double px = x.get<double>(), py = y.get<double>();
                     // The right and bottom edges are excluded, so a point on a border shared by
                     // two monitors belongs to just one. A monitor at x 0, 1920 wide at scale 2,
                     // covers 0 up to but not including 3840. The point is compared in the scaled
                     // pixels that monitor_json reports.
                     if (px >= g.x * s && px < (g.x + g.width) * s && py >= g.y * s &&
                         py < (g.y + g.height) * s)
                         return monitor_json(m);
                 }
                 // A point outside all monitors is a normal answer, not an error.
                 return json(nullptr);
             }},
        };
    }

    platform::window_ops* m_window = nullptr;
    // Empty before the first toggle and after a dropped one, so the next toggle then cannot pair.
    std::optional<std::chrono::steady_clock::time_point> m_last_toggle;
    bool m_last_toggle_from_region = false;
    // The transparent comparison lets invoke look up a string_view without building a string.
    std::map<std::string, command_fn, std::less<>> m_commands;
};

}  // namespace

// Before init the table is empty, so a command for `main` is answered as unsupported.
std::unique_ptr<plugin> make_window_module() {
    return std::make_unique<window_module>();
}

}  // namespace shell::plugins
