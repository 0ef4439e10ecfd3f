/*
 * Loads and stores the settings record: both functions first resolve the settings path from the
 * app handle, then hand it to the regular-file reader or the file replacer.
 */
#include "commands/settings_commands.hpp"

#include "commands/file_read.hpp"
#include "settings/atomic_write.hpp"

namespace halvix::commands {

settings::AppSettings get_app_settings(const shell::app_handle& app) {
    auto path = settings::settings_path(app);
    if (!path) return {};
    // A missing file and a path that is no regular file both fail here and end in the default
    // record.
    auto data = read_regular_file(path->string());
    if (!data) return {};
    auto record = settings::parse_settings_text(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    return record ? *record : settings::AppSettings{};
}

shell::result<void> save_app_settings(const shell::app_handle& app, const settings::AppSettings& s) {
    auto path = settings::settings_path(app);
    if (!path) return shell::fail(path.error());
    return settings::replace_file(*path, settings::to_pretty_json(s));
}

}  // namespace halvix::commands
