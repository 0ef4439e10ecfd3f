#pragma once
// The lines of the test backend's folder: `ports` holds `<id> in|out <name>` lines; the FIFO `in` takes
// `plug <id> in|out <name>`, `unplug <id>` and `msg <id> <hex bytes>`; `out` gets `<id> <hex bytes>`.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "midi_ports.hpp"
#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell::plugins::midi {

struct plug_line {
    midi_port port;
};
struct unplug_line {
    std::string id;
};
struct message_line {
    std::string id;
    std::vector<bytes> messages;
};
using test_line = std::variant<plug_line, unplug_line, message_line>;

// `<id> in|out <name>`: the name is the rest of the line.
result<midi_port> parse_port_line(std::string_view line);
result<test_line> parse_test_line(std::string_view line);
// Every port of a `ports` file; a bad line is reported in `errors` and skipped, blank lines are ignored.
std::vector<midi_port> parse_ports_file(std::string_view text, std::vector<std::string>& errors);
std::string out_line(std::string_view id, std::span<const std::uint8_t> data);

}  // namespace shell::plugins::midi
