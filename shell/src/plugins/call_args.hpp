#pragma once
// Reading a plugin call's argument object, with the shell's usual texts for missing or wrong values.
#include <optional>
#include <string>
#include <string_view>

#include "shell/ipc.hpp"

namespace shell::plugins {

inline std::string invalid_arg(std::string_view key, std::string_view command, std::string_view reason) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(reason);
}

inline result<std::string> string_arg(const invoke_call& call, std::string_view key,
                                      std::string_view command) {
    if (!call.args.is_object()) return fail(invalid_arg(key, command, "the arguments are not an object"));
    auto it = call.args.find(key);
    if (it == call.args.end() || it->is_null())
        return fail(invalid_arg(
            key, command, "command " + std::string(command) + " missing required key " + std::string(key)));
    if (!it->is_string()) return fail(invalid_arg(key, command, "invalid type: expected a string"));
    return it->get<std::string>();
}

// A member of an optional object argument (e.g. options.recursive); `fallback` when absent.
inline bool flag_arg(const nlohmann::json& object, std::string_view key, bool fallback = false) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

inline const nlohmann::json& object_arg(const invoke_call& call, std::string_view key) {
    static const nlohmann::json none;
    if (!call.args.is_object()) return none;
    auto it = call.args.find(key);
    return it == call.args.end() ? none : *it;
}

// JSON answers that never throw on text that is not valid UTF-8.
inline invoke_response json_reply(const nlohmann::json& value) {
    return invoke_response::json_text(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

inline invoke_response null_reply() {
    return invoke_response::json_text("null");
}

inline invoke_response unsupported(std::string_view module, std::string_view command) {
    return invoke_response::error("plugin:" + std::string(module) + "|" + std::string(command) +
                                  " is not supported on this platform");
}

}  // namespace shell::plugins
