#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell {

using bytes = std::vector<std::uint8_t>;

// One call of the page's invoke(name, args).
struct invoke_call {
    std::string name;
    // The argument object; null when the page sent raw bytes instead.
    nlohmann::json args = nlohmann::json::object();
    // Raw bytes of the call: the whole payload when `raw` is set, else the attachments
    // that byte values inside `args` point into (see `attachment`).
    bytes body;
    bool raw = false;
    std::string window_label;

    // Byte arguments travel beside the JSON: the page replaces each Uint8Array by
    // {"__shell_bytes__": [offset, length]} into `body`. Gives the bytes for args[key].
    result<std::span<const std::uint8_t>> attachment(std::string_view key) const;
};

// What a call settles with: a JSON text, raw bytes, a rejection text, or nothing at all.
struct invoke_response {
    enum class kind { json, binary, error, none };
    kind type = kind::none;
    std::string text;  // JSON text for `json`, the reason for `error`
    shell::bytes data;

    static invoke_response json_text(std::string compact_json) {
        return {kind::json, std::move(compact_json), {}};
    }
    static invoke_response json(const nlohmann::ordered_json& value) { return json_text(value.dump()); }
    static invoke_response raw(shell::bytes value) { return {kind::binary, {}, std::move(value)}; }
    static invoke_response error(std::string reason) { return {kind::error, std::move(reason), {}}; }
    static invoke_response never() { return {kind::none, {}, {}}; }
};

using reply_fn = std::function<void(invoke_response)>;

// The running application as a command sees it: its identity and per-user folders.
struct app_handle {
    std::string identifier;
    std::filesystem::path data_dir;    // $XDG_DATA_HOME/<identifier>
    std::filesystem::path config_dir;  // $XDG_CONFIG_HOME/<identifier>
    std::filesystem::path cache_dir;   // $XDG_CACHE_HOME/<identifier>
    // The webview's own data (its local storage among it): a dot-folder of data_dir, out of every scope.
    std::filesystem::path webview_data_dir;
    // Ends the process at once with this status, after the page's stored data has reached disk.
    std::function<void(int)> exit;
};

// The app's own commands. Answers nothing (std::nullopt) for a name it does not know.
using command_handler = std::function<std::optional<invoke_response>(const app_handle&, const invoke_call&)>;

// Where one of the app's commands runs.
enum class command_lane {
    // The command worker: one call at a time, in call order.
    ordered,
    // A worker of its own, one call at a time: a command that takes long (a walk over a whole folder)
    // holds up no ordered command.
    long_running,
    // At once on the main thread, ahead of everything queued: for a command that must never wait, such
    // as ending the process. It must not block.
    immediate,
};
using command_lane_fn = std::function<command_lane(std::string_view name)>;

// Native to page events.
class event_emitter {
  public:
    virtual ~event_emitter() = default;
    virtual result<void> emit(std::string_view event, const nlohmann::json& payload) = 0;
};

enum class window_event_kind { close_requested, focus_changed, resized, destroyed };

class window_event {
  public:
    window_event(window_event_kind kind, std::string label) : m_kind(kind), m_label(std::move(label)) {}
    window_event_kind kind() const { return m_kind; }
    const std::string& label() const { return m_label; }
    void prevent_close() const { m_close_prevented = true; }
    bool close_prevented() const { return m_close_prevented; }

  private:
    window_event_kind m_kind;
    std::string m_label;
    mutable bool m_close_prevented = false;
};

using window_event_handler = std::function<void(const window_event&, event_emitter&)>;

}  // namespace shell
