/*
 * Builds the table of commands the main window may call. Each grant turns a module and its command
 * names into addresses and appends an entry under each address, so grants for one command add up
 * instead of replacing each other. An entry may carry a scope id, and the path patterns for that
 * id are stored separately in the same data. The ids tie the two together, so a new scoped group
 * needs both its grant and its patterns.
 */
#include "permissions.hpp"

#include <initializer_list>
#include <span>
#include <string_view>

namespace halvix::config {

namespace {

// Ids of the file-system plugin's command scopes.
constexpr std::uint32_t k_fs_read = 1;
constexpr std::uint32_t k_fs_write = 2;
// The three ids have to differ: each is a key of command_scopes, where a shared one would let a
// later assignment replace the patterns of an earlier group.
constexpr std::uint32_t k_fs_mkdir = 3;

using names = std::initializer_list<std::string_view>;

// Appends one entry per command, creating the address on first use: module "state" with command
// "load" goes under "plugin:state|load". Without a scope argument the entry carries no id.
// Repeated grants are kept side by side, so "mkdir" of "fs" ends with three entries: one without a
// scope, one with k_fs_write and one with k_fs_mkdir.
void grant(shell::permission_data& data, std::string_view module, std::span<const std::string_view> commands,
           std::optional<std::uint32_t> scope = std::nullopt) {
    for (auto command : commands) {
        auto address = "plugin:" + std::string(module) + "|" + std::string(command);
        data.allowed[address].push_back({{"main"}, true, scope});
    }
}

// Lets callers write the commands as a braced list, which does not convert to the span parameter
// by itself. The span made here points into the list's own array, which lives until the call has
// returned, and the other overload copies the names into strings.
void grant(shell::permission_data& data, std::string_view module, names commands,
           std::optional<std::uint32_t> scope = std::nullopt) {
    grant(data, module, std::span<const std::string_view>(commands.begin(), commands.size()), scope);
}

// Named arrays, since they convert to a span directly and so reach the first overload. A command
// added here is granted under k_fs_read and thereby tied to that scope's patterns.
constexpr std::string_view k_fs_read_side[] = {"exists",
                                               "fstat",
                                               "lstat",
                                               "open",
                                               "read",
                                               "read_dir",
                                               "read_file",
                                               "read_text_file",
                                               "read_text_file_lines",
                                               "read_text_file_lines_next",
                                               "seek",
                                               "stat",
                                               "unwatch",
                                               "watch"};
// "mkdir" stands here as well as in a group of its own, so it is granted under both scope ids.
constexpr std::string_view k_fs_write_side[] = {"copy_file",  "create",         "ftruncate", "mkdir",
                                                "remove",     "rename",         "truncate",  "write",
                                                "write_file", "write_text_file"};

}  // namespace

// Fills a fresh table on each call. The order of the grants decides only the order of entries
// under a shared address, and the scope patterns may be set before or after the grants that name
// them.
shell::permission_data permission_grants() {
    shell::permission_data d;

    grant(d, "app",
          {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
           "supports_multiple_windows", "version", "shell_version"});
    grant(d, "event", {"emit", "emit_to", "listen", "unlisten"});
    grant(d, "path",
          {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
           "resolve_directory"});
    grant(d, "image", {"from_bytes", "from_path", "new", "rgba", "size"});
    grant(d, "resources", {"close"});
    grant(d, "menu",
          {"append",
           "create_default",
           "get",
           "insert",
           "is_checked",
           "is_enabled",
           "items",
           "new",
           "popup",
           "prepend",
           "remove",
           "remove_at",
           "set_accelerator",
           "set_as_app_menu",
           "set_as_help_menu_for_nsapp",
           "set_as_window_menu",
           "set_as_windows_menu_for_nsapp",
           "set_checked",
           "set_enabled",
           "set_icon",
           "set_text",
           "text"});
    grant(d, "tray",
          {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
           "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
           "set_title", "set_tooltip", "set_visible"});
    grant(d, "webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
    // The window's default set reads state only; the title bar adds the few setters it needs.
    grant(d, "window",
          {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
           "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
           "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
           "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
           "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
           "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
           "scale_factor",       "scene_identifier",   "theme",           "title"});
    // The main window is created without decorations, so closing, minimizing, maximizing and
    // dragging have to be asked for by the page.
    grant(d, "window", {"close", "hide", "minimize", "show", "start_dragging", "toggle_maximize"});

    grant(d, "dialog", {"message", "open", "save"});
    grant(d, "dialog", {"open", "save"});

    // File system: the plugin's default set, the whole-file permissions, then the scoped groups.
    grant(d, "fs",
          {"mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
           "read_text_file_lines_next", "exists"});
    grant(d, "fs", {"read_file"});
    // These entries carry no scope id. "open" gets a second entry from the read group below,
    // "write_file" and "write" from the write group.
    grant(d, "fs", {"write_file", "open", "write"});
    grant(d, "fs", k_fs_read_side, k_fs_read);
    grant(d, "fs", k_fs_write_side, k_fs_write);
    grant(d, "fs", {"mkdir"}, k_fs_mkdir);
    // Patterns for the ids used just above. The second list is left empty in each, as nothing is
    // denied.
    d.command_scopes[k_fs_read] = {{"$APPDATA/**"}, {}};
    d.command_scopes[k_fs_write] = {{"$APPDATA/**"}, {}};
    d.command_scopes[k_fs_mkdir] = {{"$APPDATA/**"}, {}};
    // Keyed by the module's name instead of a scope id. Unlike the command scopes, it also lists
    // the data folder itself.
    d.global_scopes["fs"] = {{"$APPDATA", "$APPDATA/*", "$APPDATA/**"}, {}};

    // No URL scope: every request of the HTTP client is refused by the plugin.
    grant(d, "http", {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"});
    grant(d, "notification",
          {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
           "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
           "register_action_types", "register_listener", "remove_active", "request_permission", "show"});
    grant(d, "process", {"exit", "restart"});
    grant(d, "shell", {"open"});
    grant(d, "updater", {"check", "download", "download_and_install", "install"});
    grant(d, "updater", {"check", "download_and_install"});
    // Web MIDI of the main window's page.
    grant(d, "midi", {"open", "send"});
    // The program's stored state, for its own pages in the main window only.
    grant(d, "state", {"load", "write", "clear", "set_aside"});
    return d;
}

}  // namespace halvix::config
