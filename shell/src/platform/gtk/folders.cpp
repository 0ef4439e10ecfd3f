// The XDG base and user directories, as GLib reads them.
#include "platform/folders.hpp"

#include <glib.h>

#include <map>
#include <string>

namespace shell::platform {

namespace {

namespace stdfs = std::filesystem;

// GLib answers null when the user has no such directory configured. With home at /home/u, Download
// then becomes /home/u/Downloads; nothing here checks that the folder exists or creates it.
stdfs::path special(GUserDirectory which, const char* fallback_below_home) {
    const char* dir = g_get_user_special_dir(which);
    if (dir) return dir;
    return stdfs::path(g_get_home_dir()) / fallback_below_home;
}

}  // namespace

// Names match exactly, case included, and an unknown one gives nullopt. Data and LocalData are the
// same folder, since XDG has a single user data directory.
std::optional<stdfs::path> user_folder(std::string_view name) {
    if (name == "Home") return g_get_home_dir();
    if (name == "Data" || name == "LocalData") return g_get_user_data_dir();
    if (name == "Config") return g_get_user_config_dir();
    if (name == "Cache") return g_get_user_cache_dir();
    if (name == "Temp") return g_get_tmp_dir();
    // GLib has no call for the font and executable folders, so both are built from a base
    // directory.
    if (name == "Font") return stdfs::path(g_get_user_data_dir()) / "fonts";
    if (name == "Executable") return stdfs::path(g_get_home_dir()) / ".local" / "bin";
    if (name == "Runtime") return g_get_user_runtime_dir();
    // Built on the first call that gets this far. The string_view keys point at literals, so they
    // stay valid as long as the map.
    static const std::map<std::string_view, std::pair<GUserDirectory, const char*>> specials = {
        {"Audio", {G_USER_DIRECTORY_MUSIC, "Music"}},
        {"Desktop", {G_USER_DIRECTORY_DESKTOP, "Desktop"}},
        {"Document", {G_USER_DIRECTORY_DOCUMENTS, "Documents"}},
        {"Download", {G_USER_DIRECTORY_DOWNLOAD, "Downloads"}},
        {"Picture", {G_USER_DIRECTORY_PICTURES, "Pictures"}},
        {"Public", {G_USER_DIRECTORY_PUBLIC_SHARE, "Public"}},
        {"Template", {G_USER_DIRECTORY_TEMPLATES, "Templates"}},
        {"Video", {G_USER_DIRECTORY_VIDEOS, "Videos"}},
    };
    if (auto it = specials.find(name); it != specials.end())
        return special(it->second.first, it->second.second);
    return std::nullopt;
}

}  // namespace shell::platform
