/*
 * Turns the arguments of a page call into typed C++ values or into a finished error text. value
 * finds the key; text, texts and count start from it and check the JSON type, and path goes
 * through text. A wrong type is reported in layers: describe names the value, type_mismatch adds
 * what was expected, and invalid adds the key and the command.
 */
#include "lib/args.hpp"

#include "shell/path_text.hpp"

namespace halvix::args {

std::string invalid(std::string_view command, std::string_view key, std::string_view reason) {
    std::string out = "invalid args `";
    out.append(key).append("` for command `").append(command).append("`: ").append(reason);
    return out;
}

std::string describe(const nlohmann::json& value) {
    using t = nlohmann::json::value_t;
    switch (value.type()) {
        case t::null:
            return "null";
        case t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case t::number_integer:
        case t::number_unsigned:
            return "integer `" + value.dump() + "`";
        case t::number_float:
            return "floating point `" + value.dump() + "`";
        case t::string:
            // By default dump throws on a string that is not valid UTF-8; the replace handler
            // keeps the error text from failing on the very value it describes.
            return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        case t::array:
        case t::binary:
            return "sequence";
        case t::object:
            // A typed array of the page travels as a reference into the call's byte body.
            return value.contains("__shell_bytes__") ? "byte array" : "map";
        case t::discarded:
            break;
    }
    return "unknown value";
}

std::string type_mismatch(const nlohmann::json& value, std::string_view expected) {
    std::string out = "invalid type: " + describe(value) + ", expected ";
    out.append(expected);
    return out;
}

// The pointer refers into call.args, so it holds only while the call lives and its arguments stay
// unchanged. A key whose value is null counts as present.
shell::result<const nlohmann::json*> value(const shell::invoke_call& call, std::string_view key) {
    const std::string command = call.name;
    if (call.raw)
        return shell::fail(invalid(command, key,
                                   "command " + command + " expected a value for key " + std::string(key) +
                                       " but the IPC call used a bytes payload"));
    // Arguments that are no object, such as a list or null, fall through to the missing-key error.
    if (call.args.is_object()) {
        auto it = call.args.find(key);
        if (it != call.args.end()) return &*it;
    }
    return shell::fail(
        invalid(command, key, "command " + command + " missing required key " + std::string(key)));
}

shell::result<std::string> text(const shell::invoke_call& call, std::string_view key) {
    auto v = value(call, key);
    if (!v) return shell::fail(v.error());
    if (!(*v)->is_string()) return shell::fail(invalid(call.name, key, type_mismatch(**v, "a string")));
    return (*v)->get<std::string>();
}

shell::result<std::string> path(const shell::invoke_call& call, std::string_view key) {
    auto t = text(call, key);
    if (!t) return t;
    return shell::path_from_text(*t);
}

shell::result<std::vector<std::string>> texts(const shell::invoke_call& call, std::string_view key,
                                              std::size_t most, std::size_t longest) {
    auto v = value(call, key);
    if (!v) return shell::fail(v.error());
    const auto& list = **v;
    if (!list.is_array()) return shell::fail(invalid(call.name, key, type_mismatch(list, "a sequence")));
    // The length is checked before the items, so a list that is too long is refused for that even
    // when its items are of the wrong type. Exactly `most` elements still pass.
    if (list.size() > most)
        return shell::fail(invalid(call.name, key,
                                   "invalid length " + std::to_string(list.size()) + ", expected at most " +
                                       std::to_string(most) + " elements"));
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& item : list) {
        // One bad item refuses the whole list; the error names the item's type, not its position.
        if (!item.is_string()) return shell::fail(invalid(call.name, key, type_mismatch(item, "a string")));
        const auto& t = item.get_ref<const std::string&>();
        // size() counts bytes, not characters: 200 two-byte letters are 400 here.
        if (t.size() > longest)
            return shell::fail(invalid(call.name, key,
                                       "a text of " + std::to_string(t.size()) + " bytes, expected at most " +
                                           std::to_string(longest)));
        out.push_back(t);
    }
    return out;
}

shell::result<std::uint64_t> count(const shell::invoke_call& call, std::string_view key) {
    auto v = value(call, key);
    if (!v) return shell::fail(v.error());
    const auto& j = **v;
    // The JSON parser stores whole numbers of at least 0 as unsigned; the signed branch below
    // serves values built from a signed C++ type.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>();
    if (j.is_number_integer() && j.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(j.get<std::int64_t>());
    // The page's numbers are doubles: 4194304.0 is a whole number.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // The range is tested before the cast, since casting a double outside the target's range
        // is undefined; the upper bound is 2 to the power 64, the first value that does not fit.
        // NaN fails the first comparison. The round trip catches fractions: 2.5 is cast to 2, and
        // 2.0 differs from 2.5.
        if (d >= 0 && d < 18446744073709551616.0 && d == static_cast<double>(static_cast<std::uint64_t>(d)))
            return static_cast<std::uint64_t>(d);
    }
    return shell::fail(invalid(call.name, key, type_mismatch(j, "a non-negative whole number")));
}

}  // namespace halvix::args
