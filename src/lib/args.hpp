#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace halvix::args {

// "invalid args `<key>` for command `<command>`: <reason>"
std::string invalid(std::string_view command, std::string_view key, std::string_view reason);

// How a JSON value that has the wrong type is named in an error: "integer `5`", "map", ...
std::string describe(const nlohmann::json& value);

// "invalid type: <what the value is>, expected <expected>"
std::string type_mismatch(const nlohmann::json& value, std::string_view expected);

// The value of `key` in the call's argument object, or the whole "invalid args" text when the
// key is missing or the call carries raw bytes.
shell::result<const nlohmann::json*> value(const shell::invoke_call& call, std::string_view key);

// A text argument.
shell::result<std::string> text(const shell::invoke_call& call, std::string_view key);

// A path argument: a text argument read back into the path's bytes (shell/path_text.hpp).
shell::result<std::string> path(const shell::invoke_call& call, std::string_view key);
// A list of texts, at most `most` of them and none over `longest` bytes.
shell::result<std::vector<std::string>> texts(const shell::invoke_call& call, std::string_view key,
                                              std::size_t most, std::size_t longest);
// A whole number of at least 0 (a float with a fraction, a negative number or text is refused).
shell::result<std::uint64_t> count(const shell::invoke_call& call, std::string_view key);

}  // namespace halvix::args
