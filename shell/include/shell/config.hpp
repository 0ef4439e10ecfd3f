#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "shell/assets.hpp"
#include "shell/permissions.hpp"

namespace shell {

struct rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct window_config {
    std::string label = "main";
    std::string url = "index.html";
    std::string title;
    int width = 800, height = 600;
    int min_width = 0, min_height = 0;
    bool center = false;
    bool resizable = true, maximizable = true, minimizable = true, closable = true;
    bool visible = true, focus = true, maximized = false, fullscreen = false;
    bool decorations = true;
    bool drag_drop_enabled = true;
    rgba background{255, 255, 255, 255};
};

struct identity {
    std::string product_name;
    std::string version;
    std::string identifier;
};

struct package_info {
    std::string name, version, authors, description, native_name;
};

struct security_config {
    std::string content_security_policy;  // empty: the page is served without a policy
    bool asset_protocol_enabled = false;
    std::vector<std::string> asset_scope;  // patterns, e.g. "$APPDATA/**"
};

// How the desktop knows the program: the window's class (WM_CLASS on X11, the app id on Wayland)
// names its desktop entry, and its icon is a name looked up in the icon theme.
struct desktop_config {
    std::string app_id;     // empty: GTK's default, the program's file name
    std::string icon_name;  // empty: no icon
    // Icon-theme folders relative to the executable's folder, searched when they exist, so a program run
    // from its build folder or installed under a prefix outside XDG_DATA_DIRS still finds its icon.
    std::vector<std::string> icon_dirs;
};

struct app_config {
    identity id;
    desktop_config desktop;
    // The app's pages are served as <scheme>://localhost/; keep it fixed, local storage is keyed by it.
    std::string scheme = "app";
    // Name of the bridge object the shell puts on the page's window.
    std::string bridge_global = "__SHELL__";
    std::vector<window_config> windows;
    security_config security;
    content_types file_types;  // the app's own kinds of file, as its pages and dropped files are served
    nlohmann::json plugins = nlohmann::json::object();  // plugin name -> its settings
};

struct window_icon {
    std::uint32_t width = 0, height = 0;
    std::span<const std::uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

// Everything the shell runs from, built once at start and read only afterwards.
struct app_context {
    app_config config;
    package_info package;
    window_icon icon;
    std::unique_ptr<asset_provider> assets;
    std::shared_ptr<const permission_authority> authority;
};

}  // namespace shell
