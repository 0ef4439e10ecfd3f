#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace halvix::settings {

// The host's own settings record; fields in the order of the JSON keys and of the array form.
// No range rules: what is given is stored and returned.
struct AppSettings {
    std::optional<float> music_volume;
    std::optional<float> sfx_volume;
    std::optional<float> duck_amount;
    std::optional<std::string> last_folder;

    bool operator==(const AppSettings&) const = default;
};

// The shortest text that reads back as the same 32-bit float, always with a fraction or an
// exponent ("1.0", "0.85"); "null" for NaN and the infinities.
std::string format_float(float value);

// {"music_volume":0.85,"sfx_volume":null,"duck_amount":null,"last_folder":null}
std::string to_compact_json(const AppSettings& s);

// The file form: one key per line, two-space indent, no line break after the closing brace.
std::string to_pretty_json(const AppSettings& s);

// Reads an already parsed value: an object with the record's keys or an array of its four values.
shell::result<AppSettings> from_json(const nlohmann::json& value);

// Reads the file's text by the same rules; also refuses repeated keys, trailing text and non-UTF-8.
shell::result<AppSettings> parse_settings_text(std::string_view text);

// <configuration folder>/settings.json; the folder is created when missing, even for a read.
shell::result<std::filesystem::path> settings_path(const shell::app_handle& app);

}  // namespace halvix::settings
