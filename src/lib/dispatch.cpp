/*
 * Runs the page's commands by name. dispatch_command looks the call's name up in a constant table
 * and runs the handler found there; a typical handler reads its arguments through args, calls the
 * code that does the work and turns the result or the error into an invoke_response. The handlers
 * that deal with cover pictures share one cover_folder per data folder, kept until the process
 * ends. command_lane_of answers separately which lane a name runs in, and has to spell the names
 * as the table does.
 */
#include "lib/dispatch.hpp"

#include <array>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "audio/audio_file.hpp"
#include "audio/cover_files.hpp"
#include "commands/audio_outputs.hpp"
#include "commands/file_read.hpp"
#include "commands/font_families.hpp"
#include "commands/settings_commands.hpp"
#include "lib/args.hpp"
#include "settings/app_settings.hpp"

namespace halvix {

namespace {

using shell::invoke_call;
using shell::invoke_response;
using json = nlohmann::ordered_json;

// File names are bytes and need not be UTF-8; such a name is answered with replacement characters
// rather than failing the whole answer.
invoke_response json_answer(const json& value) {
    return invoke_response::json_text(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

invoke_response force_exit(const shell::app_handle& app, const invoke_call&) {
    // Without an exit callback the process ends on the spot with status 0, running no destructors
    // and no atexit handlers.
    if (!app.exit) std::_Exit(0);
    app.exit(0);
    return invoke_response::never();
}

invoke_response read_text_file(const shell::app_handle&, const invoke_call& call) {
    auto path = args::path(call, "path");
    if (!path) return invoke_response::error(path.error());
    // Handlers carry the names of the functions they wrap, so the commands:: prefix is what
    // selects the one that reads the file.
    auto text = commands::read_text_file(*path);
    if (!text) return invoke_response::error(text.error());
    return json_answer(json(*text));
}

invoke_response read_audio_file(const shell::app_handle&, const invoke_call& call) {
    auto path = args::path(call, "path");
    if (!path) return invoke_response::error(path.error());
    auto data = commands::read_audio_file(*path);
    if (!data) return invoke_response::error(data.error());
    return invoke_response::raw(std::move(*data));
}

invoke_response audio_file_size(const shell::app_handle&, const invoke_call& call) {
    auto path = args::path(call, "path");
    if (!path) return invoke_response::error(path.error());
    auto size = commands::audio_file_size(*path);
    if (!size) return invoke_response::error(size.error());
    return json_answer(json(*size));
}

invoke_response read_audio_file_range(const shell::app_handle&, const invoke_call& call) {
    auto path = args::path(call, "path");
    if (!path) return invoke_response::error(path.error());
    // Arguments are read one after another and the first bad one ends the call, so the file is not
    // touched until all three are good.
    auto offset = args::count(call, "offset");
    if (!offset) return invoke_response::error(offset.error());
    auto length = args::count(call, "length");
    if (!length) return invoke_response::error(length.error());
    auto data = commands::read_audio_file_range(*path, *offset, *length);
    if (!data) return invoke_response::error(data.error());
    return invoke_response::raw(std::move(*data));
}

invoke_response list_midi_ports(const shell::app_handle&, const invoke_call&) {
    return invoke_response::json_text("[]");
}

invoke_response get_app_settings(const shell::app_handle& app, const invoke_call&) {
    // There is no error branch because loading cannot fail: the page gets a default record when
    // none could be read.
    return invoke_response::json_text(settings::to_compact_json(commands::get_app_settings(app)));
}

invoke_response save_app_settings(const shell::app_handle& app, const invoke_call& call) {
    auto value = args::value(call, "settings");
    if (!value) return invoke_response::error(value.error());
    auto record = settings::from_json(**value);
    // A record that does not parse is the caller's fault and is worded as a bad argument; a failed
    // save below is not, so its error goes out as it is.
    if (!record) return invoke_response::error(args::invalid(call.name, "settings", record.error()));
    if (auto saved = commands::save_app_settings(app, *record); !saved)
        return invoke_response::error(saved.error());
    return invoke_response::json_text("null");
}

// Cover pictures go to files in the data folder; the records carry their addresses.
audio::cover_folder& covers_of(const shell::app_handle& app) {
    // The mutex covers look-up and creation, so two threads asking first for the same data folder
    // get one cover_folder. It is released on return, so work on the folder runs outside it. The
    // reference stays good because no entry is removed.
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<audio::cover_folder>> folders;
    std::lock_guard lk(mutex);
    // A new key gets an empty pointer first, filled on the next line; should the construction
    // throw, the empty entry stays and the next call tries again.
    auto& folder = folders[app.data_dir];
    if (!folder) folder = std::make_unique<audio::cover_folder>(app.data_dir / "covers");
    return *folder;
}

invoke_response scan_audio_folder(const shell::app_handle& app, const invoke_call& call) {
    auto path = args::path(call, "path");
    if (!path) return invoke_response::error(path.error());
    auto answer = audio::scan_audio_folder_json(*path, &covers_of(app));
    if (!answer) return invoke_response::error(answer.error());
    // The scan hands back finished JSON text, so it goes out without json_answer and its
    // replacement of bytes that are not UTF-8.
    return invoke_response::json_text(std::move(*answer));
}

invoke_response get_audio_metadata(const shell::app_handle& app, const invoke_call& call) {
    auto path = args::path(call, "path");
    if (!path) return invoke_response::error(path.error());
    auto info = audio::read_audio_metadata(*path, &covers_of(app));
    if (!info) return invoke_response::error(info.error());
    return invoke_response::json_text(audio::to_json_text(*info));
}

// The page's own tag reading hands its pictures over the same way: the answer is the file's address, or
// null for bytes that are no picture (or one over 16 MB).
invoke_response save_cover_art(const shell::app_handle& app, const invoke_call& call) {
    auto mime = args::text(call, "mime");
    if (!mime) return invoke_response::error(mime.error());
    // The picture comes as an attachment, not through args::value, so its error is wrapped by hand
    // into the same "invalid args" form.
    auto bytes = call.attachment("data");
    if (!bytes) return invoke_response::error(args::invalid(call.name, "data", bytes.error()));
    auto address = covers_of(app).store(*bytes, *mime);
    return address ? json_answer(json(*address)) : invoke_response::json_text("null");
}

invoke_response list_audio_outputs(const shell::app_handle&, const invoke_call&) {
    return json_answer(json(commands::list_audio_outputs()));
}

// The page asks once at start which families of its type stacks are installed, so it lays text out
// without looking up the others.
invoke_response installed_font_families(const shell::app_handle&, const invoke_call& call) {
    // At most 64 names of at most 256 bytes each: every name may be compared with all the fonts
    // fontconfig knows, so the limits bound that work.
    auto names = args::texts(call, "names", 64, 256);
    if (!names) return invoke_response::error(names.error());
    return json_answer(json(commands::installed_font_families(*names)));
}

// Pairs the name a call carries with its handler. A string_view and a plain function pointer let
// the table be constexpr.
struct command {
    std::string_view name;
    invoke_response (*run)(const shell::app_handle&, const invoke_call&);
};

// The size must match the entries. One too small does not compile; one too large leaves an entry
// with an empty name and a null handler, which a call with an empty name would match and run.
constexpr std::array<command, 13> k_commands = {{
    {"force_exit", force_exit},
    {"read_text_file", read_text_file},
    {"read_audio_file", read_audio_file},
    {"audio_file_size", audio_file_size},
    {"read_audio_file_range", read_audio_file_range},
    {"list_midi_ports", list_midi_ports},
    {"get_app_settings", get_app_settings},
    {"save_app_settings", save_app_settings},
    {"scan_audio_folder", scan_audio_folder},
    {"get_audio_metadata", get_audio_metadata},
    {"save_cover_art", save_cover_art},
    {"list_audio_outputs", list_audio_outputs},
    {"installed_font_families", installed_font_families},
}};

}  // namespace

// A name not listed here, known or not, gets the ordered lane, so a new command needs a line only
// to run elsewhere. Renaming a command in the table alone would silently move it to that lane.
shell::command_lane command_lane_of(std::string_view name) {
    if (name == "force_exit") return shell::command_lane::immediate;
    if (name == "scan_audio_folder") return shell::command_lane::long_running;
    return shell::command_lane::ordered;
}

// Names are compared exactly, case included. std::nullopt means that no entry matched, while a
// command that ran and failed gives an error response, so the caller can tell the two apart.
std::optional<invoke_response> dispatch_command(const shell::app_handle& app, const invoke_call& call) {
    for (const auto& c : k_commands) {
        if (c.name != call.name) continue;
        // A failing command answers its call; it never takes the worker or the process down.
        try {
            return c.run(app, call);
        } catch (const std::exception& e) {
            return invoke_response::error(e.what());
        } catch (...) {
            // What was thrown here is no std::exception and has no text to pass on, so the answer
            // names the command instead.
            return invoke_response::error("the command " + call.name + " failed");
        }
    }
    return std::nullopt;
}

}  // namespace halvix
