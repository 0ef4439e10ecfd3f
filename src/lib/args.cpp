#include "lib/args.hpp"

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

shell::result<const nlohmann::json*> value(const shell::invoke_call& call, std::string_view key) {
    const std::string command = call.name;
    if (call.raw)
        return shell::fail(invalid(command, key,
                                   "command " + command + " expected a value for key " + std::string(key) +
                                       " but the IPC call used a bytes payload"));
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

}  // namespace halvix::args
