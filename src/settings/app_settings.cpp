/*
 * Turns the settings record into JSON text and back, and names the file it belongs in. Writing
 * joins k_keys with the texts from values_of; reading goes from parse_settings_text, which checks
 * the encoding and repeated keys, to from_json, which fills the record through read_field. What
 * ties these together is the field's position: k_keys, values_of, read_field and the array form
 * have to agree on it, so a new field means a change in each. Malformed input comes back as an
 * error result, without a partly filled record.
 */
#include "settings/app_settings.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "core/utf8.hpp"
#include "lib/args.hpp"
#include "shell/fs.hpp"

namespace halvix::settings {

namespace {

using json = nlohmann::json;

constexpr std::array<std::string_view, 4> k_keys = {"music_volume", "sfx_volume", "duck_amount",
                                                    "last_folder"};

// The nearest 32-bit float of a double; beyond the largest float by half a step or more it is an
// infinity (a plain cast would be undefined there).
float narrow(double d) {
    constexpr double max = std::numeric_limits<float>::max();
    // The largest float is 2^128 - 2^104 and floats just below it are 2^104 apart, so half a step
    // is 2^103. The sum is exact in a double.
    constexpr double limit = max + 0x1p103;  // halfway between the largest float and the next power
    if (d >= limit) return std::numeric_limits<float>::infinity();
    if (d <= -limit) return -std::numeric_limits<float>::infinity();
    // Between the largest float and the limit the nearest float is still the largest one:
    // 3.4028235e38 as a double is slightly above max and becomes max, not infinity.
    if (d > max) return std::numeric_limits<float>::max();
    if (d < -max) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

// A null is a success holding an empty optional, which differs from an error. Whole numbers are
// accepted, so 1 reads as 1.0; those beyond 2^24 may be rounded, as 16777217 becomes 16777216.
shell::result<std::optional<float>> read_float(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return std::optional<float>{};
        case json::value_t::number_integer:
            return std::optional<float>(static_cast<float>(v.get<std::int64_t>()));
        case json::value_t::number_unsigned:
            return std::optional<float>(static_cast<float>(v.get<std::uint64_t>()));
        case json::value_t::number_float:
            return std::optional<float>(narrow(v.get<double>()));
        default:
            return shell::fail(args::type_mismatch(v, "a 32-bit float"));
    }
}

shell::result<std::optional<std::string>> read_text(const json& v) {
    if (v.is_null()) return std::optional<std::string>{};
    if (v.is_string()) return std::optional<std::string>(v.get<std::string>());
    return shell::fail(args::type_mismatch(v, "a string"));
}

// The index is a position in k_keys and has to be below 4: 3 is the text field, and whatever is
// not 0, 1 or 3 lands in duck_amount. A null empties the field.
shell::result<void> read_field(AppSettings& s, std::size_t index, const json& v) {
    if (index == 3) {
        auto t = read_text(v);
        if (!t) return shell::fail(t.error());
        s.last_folder = std::move(*t);
        return {};
    }
    auto f = read_float(v);
    if (!f) return shell::fail(f.error());
    (index == 0 ? s.music_volume : index == 1 ? s.sfx_volume : s.duck_amount) = *f;
    return {};
}

std::string float_or_null(const std::optional<float>& v) {
    return v ? format_float(*v) : "null";
}

std::string text_or_null(const std::optional<std::string>& v) {
    // The JSON library adds the quotes and escapes. With the replace handler, bytes that are not
    // UTF-8 become U+FFFD; the default handler would throw on them.
    return v ? json(*v).dump(-1, ' ', false, json::error_handler_t::replace) : "null";
}

std::array<std::string, 4> values_of(const AppSettings& s) {
    return {float_or_null(s.music_volume), float_or_null(s.sfx_volume), float_or_null(s.duck_amount),
            text_or_null(s.last_folder)};
}

}  // namespace

std::string format_float(float value) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    // The float overload gives the shortest text for a float: 0.85f prints as 0.85, while widened
    // to a double it would print as 0.8500000238418579.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, ec == std::errc{} ? end : buffer);
    // Whole values come out bare, so 1 becomes 1.0; 1e+20 already has an exponent and stays as it
    // is.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string to_compact_json(const AppSettings& s) {
    auto values = values_of(s);
    std::string out = "{";
    for (std::size_t i = 0; i < k_keys.size(); ++i) {
        if (i) out += ',';
        out.append("\"").append(k_keys[i]).append("\":").append(values[i]);
    }
    return out + "}";
}

std::string to_pretty_json(const AppSettings& s) {
    auto values = values_of(s);
    std::string out = "{\n";
    for (std::size_t i = 0; i < k_keys.size(); ++i) {
        out.append("  \"").append(k_keys[i]).append("\": ").append(values[i]);
        out += i + 1 < k_keys.size() ? ",\n" : "\n";
    }
    return out + "}";
}

shell::result<AppSettings> from_json(const json& value) {
    AppSettings s;
    if (value.is_object()) {
        // The loop goes over the known keys, not the object's own, so unknown keys are ignored and
        // absent ones stay empty: {"sfx_volume":1} sets that one field and leaves three without a
        // value.
        for (std::size_t i = 0; i < k_keys.size(); ++i) {
            auto it = value.find(k_keys[i]);
            if (it == value.end()) continue;
            if (auto r = read_field(s, i, *it); !r) return shell::fail(r.error());
        }
        return s;
    }
    if (value.is_array()) {
        // Array values have no names, only positions, so the length has to match exactly:
        // [0.5,null,0.2] is refused with length 3 rather than padded.
        if (value.size() < k_keys.size())
            return shell::fail("invalid length " + std::to_string(value.size()) +
                               ", expected struct AppSettings with 4 elements");
        if (value.size() > k_keys.size())
            return shell::fail("invalid length " + std::to_string(value.size()) +
                               ", expected fewer elements in array");
        for (std::size_t i = 0; i < k_keys.size(); ++i)
            if (auto r = read_field(s, i, value[i]); !r) return shell::fail(r.error());
        return s;
    }
    return shell::fail(args::type_mismatch(value, "struct AppSettings"));
}

shell::result<AppSettings> parse_settings_text(std::string_view text) {
    if (!core::is_valid_utf8(text)) return shell::fail("stream did not contain valid UTF-8");

    // The parser keeps the last of repeated keys silently; a repeated field of the top object is refused.
    bool top_is_object = false;
    std::set<std::string> seen;
    std::string repeated;
    // The callback only observes: answering true keeps each parsed value. Keys of the top object
    // arrive at depth 1 and deeper ones are not checked. Only known keys count, so {"x":1,"x":2}
    // passes while a second "sfx_volume" is remembered as repeated.
    json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start && depth == 0) top_is_object = true;
        if (event == json::parse_event_t::key && depth == 1 && top_is_object && repeated.empty() &&
            parsed.is_string()) {
            const auto& key = parsed.get_ref<const std::string&>();
            bool known = false;
            for (auto k : k_keys) known = known || key == k;
            if (known && !seen.insert(key).second) repeated = key;
        }
        return true;
    };
    // With exceptions off, a syntax error yields a discarded value, which has to be tested before
    // use. It is tested ahead of the repeated key, so broken text is reported as broken even when
    // a key also repeats.
    json value = json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
    if (value.is_discarded()) return shell::fail("the settings text is not valid JSON");
    if (!repeated.empty()) return shell::fail("duplicate field `" + repeated + "`");
    return from_json(value);
}

shell::result<std::filesystem::path> settings_path(const shell::app_handle& app) {
    if (app.config_dir.empty()) return shell::fail("the application's configuration folder is unknown");
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(app.config_dir, ec);
    if (ec) return shell::fail(shell::os_error_text(ec));
    return app.config_dir / "settings.json";
}

}  // namespace halvix::settings
