#include "midi_bytes.hpp"

#include <charconv>
#include <cstring>
#include <string>

namespace shell::plugins::midi {

namespace {

// Length of the message a status byte starts; 0 for bytes that start none we pass on.
std::size_t message_length(std::uint8_t status) {
    if (status < 0x80) return 0;
    if (status < 0xF0) {
        auto high = status & 0xF0;
        return high == 0xC0 || high == 0xD0 ? 2 : 3;
    }
    switch (status) {
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        case 0xF6:
        case 0xF8:
        case 0xFA:
        case 0xFB:
        case 0xFC:
        case 0xFE:
        case 0xFF:
            return 1;
        default:
            return 0;  // 0xF0/0xF7 system-exclusive, and the undefined 0xF4, 0xF5, 0xF9, 0xFD
    }
}

std::string byte_text(std::uint8_t b) {
    return hex_text(std::span<const std::uint8_t>(&b, 1));
}

snd_seq_event_t blank_event(snd_seq_event_type_t type) {
    snd_seq_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = type;
    ev.flags = SND_SEQ_TIME_STAMP_TICK | SND_SEQ_EVENT_LENGTH_FIXED;
    ev.queue = SND_SEQ_QUEUE_DIRECT;
    return ev;
}

snd_seq_event_t event_of(const bytes& m) {
    std::uint8_t status = m[0];
    auto channel = static_cast<unsigned char>(status & 0x0F);
    auto data1 = m.size() > 1 ? m[1] : std::uint8_t{0};
    auto data2 = m.size() > 2 ? m[2] : std::uint8_t{0};
    auto note = [&](snd_seq_event_type_t type) {
        auto ev = blank_event(type);
        ev.data.note.channel = channel;
        ev.data.note.note = data1;
        ev.data.note.velocity = data2;
        return ev;
    };
    auto control = [&](snd_seq_event_type_t type, unsigned param, int value) {
        auto ev = blank_event(type);
        ev.data.control.channel = channel;
        ev.data.control.param = param;
        ev.data.control.value = value;
        return ev;
    };
    switch (status & 0xF0) {
        case 0x80:
            return note(SND_SEQ_EVENT_NOTEOFF);
        case 0x90:
            return note(SND_SEQ_EVENT_NOTEON);
        case 0xA0:
            return note(SND_SEQ_EVENT_KEYPRESS);
        case 0xB0:
            return control(SND_SEQ_EVENT_CONTROLLER, data1, data2);
        case 0xC0:
            return control(SND_SEQ_EVENT_PGMCHANGE, 0, data1);
        case 0xD0:
            return control(SND_SEQ_EVENT_CHANPRESS, 0, data1);
        case 0xE0:
            return control(SND_SEQ_EVENT_PITCHBEND, 0, ((data2 << 7) | data1) - 8192);
        default:
            break;
    }
    channel = 0;
    switch (status) {
        case 0xF1:
            return control(SND_SEQ_EVENT_QFRAME, 0, data1);
        case 0xF2:
            return control(SND_SEQ_EVENT_SONGPOS, 0, (data2 << 7) | data1);
        case 0xF3:
            return control(SND_SEQ_EVENT_SONGSEL, 0, data1);
        case 0xF6:
            return blank_event(SND_SEQ_EVENT_TUNE_REQUEST);
        case 0xF8:
            return blank_event(SND_SEQ_EVENT_CLOCK);
        case 0xFA:
            return blank_event(SND_SEQ_EVENT_START);
        case 0xFB:
            return blank_event(SND_SEQ_EVENT_CONTINUE);
        case 0xFC:
            return blank_event(SND_SEQ_EVENT_STOP);
        case 0xFE:
            return blank_event(SND_SEQ_EVENT_SENSING);
        default:
            return blank_event(SND_SEQ_EVENT_RESET);  // 0xFF, the one status left
    }
}

std::uint8_t seven(int v) {
    return static_cast<std::uint8_t>(v & 0x7F);
}

}  // namespace

result<std::vector<bytes>> split_messages(std::span<const std::uint8_t> data) {
    std::vector<bytes> out;
    std::size_t at = 0;
    while (at < data.size()) {
        std::uint8_t status = data[at];
        if (status == 0xF0 || status == 0xF7)
            return fail("system-exclusive messages are not allowed (byte " + std::to_string(at) + ")");
        auto length = message_length(status);
        if (length == 0)
            return fail(status < 0x80 ? "byte " + std::to_string(at) + " (" + byte_text(status) +
                                            ") is not a status byte: each message starts with one"
                                      : "byte " + std::to_string(at) + " (" + byte_text(status) +
                                            ") is not a valid MIDI status");
        if (at + length > data.size())
            return fail("the message at byte " + std::to_string(at) +
                        " is incomplete: " + std::to_string(length) + " bytes expected");
        for (std::size_t i = 1; i < length; ++i)
            if (data[at + i] >= 0x80)
                return fail("byte " + std::to_string(at + i) + " (" + byte_text(data[at + i]) +
                            ") is not a data byte");
        out.emplace_back(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
        at += length;
    }
    return out;
}

result<std::vector<snd_seq_event_t>> events_from_bytes(std::span<const std::uint8_t> data) {
    auto messages = split_messages(data);
    if (!messages) return fail(messages.error());
    std::vector<snd_seq_event_t> out;
    out.reserve(messages->size());
    for (const auto& m : *messages) out.push_back(event_of(m));
    return out;
}

std::optional<bytes> bytes_from_event(const snd_seq_event_t& ev) {
    auto ch = static_cast<std::uint8_t>(ev.data.note.channel & 0x0F);
    auto cch = static_cast<std::uint8_t>(ev.data.control.channel & 0x0F);
    const auto& n = ev.data.note;
    const auto& c = ev.data.control;
    switch (ev.type) {
        case SND_SEQ_EVENT_NOTEOFF:
            return bytes{static_cast<std::uint8_t>(0x80 | ch), seven(n.note), seven(n.velocity)};
        case SND_SEQ_EVENT_NOTEON:
            return bytes{static_cast<std::uint8_t>(0x90 | ch), seven(n.note), seven(n.velocity)};
        case SND_SEQ_EVENT_KEYPRESS:
            return bytes{static_cast<std::uint8_t>(0xA0 | ch), seven(n.note), seven(n.velocity)};
        case SND_SEQ_EVENT_CONTROLLER:
            return bytes{static_cast<std::uint8_t>(0xB0 | cch), seven(static_cast<int>(c.param)),
                         seven(c.value)};
        case SND_SEQ_EVENT_PGMCHANGE:
            return bytes{static_cast<std::uint8_t>(0xC0 | cch), seven(c.value)};
        case SND_SEQ_EVENT_CHANPRESS:
            return bytes{static_cast<std::uint8_t>(0xD0 | cch), seven(c.value)};
        case SND_SEQ_EVENT_PITCHBEND: {
            int v = c.value + 8192;
            if (v < 0) v = 0;
            if (v > 16383) v = 16383;
            return bytes{static_cast<std::uint8_t>(0xE0 | cch), seven(v), seven(v >> 7)};
        }
        case SND_SEQ_EVENT_QFRAME:
            return bytes{0xF1, seven(c.value)};
        case SND_SEQ_EVENT_SONGPOS:
            return bytes{0xF2, seven(c.value), seven(c.value >> 7)};
        case SND_SEQ_EVENT_SONGSEL:
            return bytes{0xF3, seven(c.value)};
        case SND_SEQ_EVENT_TUNE_REQUEST:
            return bytes{0xF6};
        case SND_SEQ_EVENT_CLOCK:
            return bytes{0xF8};
        case SND_SEQ_EVENT_START:
            return bytes{0xFA};
        case SND_SEQ_EVENT_CONTINUE:
            return bytes{0xFB};
        case SND_SEQ_EVENT_STOP:
            return bytes{0xFC};
        case SND_SEQ_EVENT_SENSING:
            return bytes{0xFE};
        case SND_SEQ_EVENT_RESET:
            return bytes{0xFF};
        default:
            return std::nullopt;  // system-exclusive, port and client notices, sequencer-only events
    }
}

std::string hex_text(std::span<const std::uint8_t> data) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (auto b : data) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

result<bytes> parse_hex(std::string_view text) {
    bytes out;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        auto end = text.find_first_of(" \t", at);
        auto pair = text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
        if (pair.size() != 2 || ec != std::errc() || ptr != pair.data() + pair.size())
            return fail("\"" + std::string(pair) + "\" is not a byte in hexadecimal (two digits)");
        out.push_back(static_cast<std::uint8_t>(value));
        at += pair.size();
    }
    return out;
}

}  // namespace shell::plugins::midi
