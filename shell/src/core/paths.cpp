/*
 * Builds the app's handle: a folder named after the identifier under each of the user's data,
 * config and cache folders, with the webview's data inside the first.
 */
#include "platform/folders.hpp"
#include "shell/app.hpp"

namespace shell {

app_handle resolve_app_handle(const std::string& identifier) {
    app_handle h;
    h.identifier = identifier;
    h.data_dir = platform::user_folder("Data").value_or("") / identifier;
    h.config_dir = platform::user_folder("Config").value_or("") / identifier;
    h.cache_dir = platform::user_folder("Cache").value_or("") / identifier;
    h.webview_data_dir = h.data_dir / ".webview";
    return h;
}

}  // namespace shell
