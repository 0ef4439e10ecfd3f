/*
 * Gives the shell's public plugin functions their bodies, each passing straight on to the matching
 * make_ function. Every call builds a new object and hands its ownership to the caller; nothing is
 * shared or configured here, so settings can only reach a plugin later.
 */
#include "builtin_modules.hpp"
#include "midi/midi_plugin.hpp"
#include "notification/notification_plugin.hpp"
#include "process/process_plugin.hpp"
#include "shell/plugins.hpp"
#include "shell_open/shell_open_plugin.hpp"
#include "updater/updater_plugin.hpp"

namespace shell::plugins {

// The shell's plugins, each created with its defaults.
std::unique_ptr<plugin> notification() {
    return make_notification_plugin();
}
std::unique_ptr<plugin> dialog() {
    return make_dialog_plugin();
}
std::unique_ptr<plugin> fs() {
    return make_fs_plugin();
}
std::unique_ptr<plugin> shell_open() {
    return make_shell_open_plugin();
}
std::unique_ptr<plugin> process() {
    return make_process_plugin();
}
std::unique_ptr<plugin> http() {
    return make_http_plugin();
}
std::unique_ptr<plugin> updater() {
    return make_updater_plugin();
}
std::unique_ptr<plugin> midi() {
    return make_midi_plugin();
}

}  // namespace shell::plugins
