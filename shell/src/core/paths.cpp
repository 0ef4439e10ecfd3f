#include <glib.h>

#include "shell/app.hpp"

namespace shell {

app_handle resolve_app_handle(const std::string& identifier) {
    app_handle h;
    h.identifier = identifier;
    h.data_dir = std::filesystem::path(g_get_user_data_dir()) / identifier;
    h.config_dir = std::filesystem::path(g_get_user_config_dir()) / identifier;
    h.cache_dir = std::filesystem::path(g_get_user_cache_dir()) / identifier;
    h.webview_data_dir = h.data_dir / ".webview";
    return h;
}

}  // namespace shell
