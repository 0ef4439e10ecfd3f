/*
 * Parses the text lines of the test folder into ports and line values, and formats sent bytes as
 * such a line. Words are cut off the front by a moving position, and what remains is taken as a
 * port's name or as hex bytes. The results own their strings, so the caller's text may go away
 * afterwards. A bad line comes back as an error; only the reader of the whole `ports` file
 * collects errors and goes on.
 */
#include "test_lines.hpp"

#include "midi_bytes.hpp"

namespace shell::plugins::midi {

namespace {

// The next word of `line` from `at`, moving `at` past it and the blanks after it.
std::string_view word(std::string_view line, std::size_t& at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    auto end = line.find_first_of(" \t", at);
    if (end == std::string_view::npos) end = line.size();
    // Empty when nothing is left, which the callers treat as a missing word.
    auto w = line.substr(at, end - at);
    at = end;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    return w;
}

// Dropping '\r' lets lines with CRLF endings parse. Leading blanks stay, as word() skips them.
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

}  // namespace

result<midi_port> parse_port_line(std::string_view line) {
    line = trimmed(line);
    std::size_t at = 0;
    auto id = word(line, at);
    auto direction = word(line, at);
    auto name = line.substr(at);
    if (id.empty() || (direction != "in" && direction != "out"))
        return fail("expected `<id> in|out <name>`, got `" + std::string(line) + "`");
    // "kbd in My Keys" gives the id "kbd", the name "My Keys" and an input. The name may be empty,
    // and the sequencer numbers keep their default of -1.
    return midi_port{std::string(id), std::string(name), direction == "in"};
}

result<test_line> parse_test_line(std::string_view line) {
    line = trimmed(line);
    std::size_t at = 0;
    auto verb = word(line, at);
    auto rest = line.substr(at);
    if (verb == "plug") {
        auto port = parse_port_line(rest);
        if (!port) return fail("plug: " + port.error());
        return plug_line{std::move(*port)};
    }
    if (verb == "unplug") {
        // `rest` is a view of its own, so the position starts again at 0.
        auto id = word(rest, at = 0);
        // word() also skips the blanks after the id, so any other position means further text:
        // "unplug a b" is refused.
        if (id.empty() || at != rest.size())
            return fail("expected `unplug <id>`, got `" + std::string(line) + "`");
        return unplug_line{std::string(id)};
    }
    if (verb == "msg") {
        auto id = word(rest, at = 0);
        auto data = parse_hex(rest.substr(at));
        if (id.empty() || !data)
            return fail("msg: " + (id.empty() ? "expected `msg <id> <hex bytes>`" : data.error()));
        auto messages = split_messages(*data);
        if (!messages) return fail("msg: " + messages.error());
        if (messages->empty()) return fail("msg: no bytes");
        return message_line{std::string(id), std::move(*messages)};
    }
    return fail("unknown line `" + std::string(line) + "`: expected plug, unplug or msg");
}

std::vector<midi_port> parse_ports_file(std::string_view text, std::vector<std::string>& errors) {
    std::vector<midi_port> out;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        auto line = trimmed(text.substr(at, end - at));
        // For a last line without a newline this is one past the size, which ends the loop.
        at = end + 1;
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        if (auto port = parse_port_line(line))
            out.push_back(std::move(*port));
        else
            errors.push_back(port.error());
    }
    return out;
}

// The id "synth" with the bytes 90 24 64 gives "synth 90 24 64". Several messages in one send
// share a line.
std::string out_line(std::string_view id, std::span<const std::uint8_t> data) {
    return std::string(id) + " " + hex_text(data) + "\n";
}

}  // namespace shell::plugins::midi
