// MIDI bytes as the page sends and receives them, and as sequencer events.
#include "plugins/midi/midi_bytes.hpp"

#include <gtest/gtest.h>

namespace {

using namespace shell::plugins::midi;
using shell::bytes;

struct event_case {
    const char* what;
    bytes data;
    // The sequencer type expected for data, which must also turn back into exactly the same bytes.
    snd_seq_event_type_t type;
    int channel, first, second;  // note/velocity or param/value, as the type keeps them
};

TEST(MidiBytes, EachMessageIsOneEventAndBack) {
    // Pitch bend carries 14 bits, low seven first, and the event keeps it relative to the centre:
    // 00 40 is 0x40 << 7 = 8192, less 8192 is 0, and 7F 7F is 16383 - 8192 = 8191. Song position
    // is joined the same way but not shifted: 10 20 gives 4112. Note on with velocity 0 stays a
    // note on, since as a note off it would not come back as the same bytes. Messages with a
    // single value keep it in value and leave param 0.
    const event_case cases[] = {
        {"note on", {0x90, 0x24, 0x64}, SND_SEQ_EVENT_NOTEON, 0, 0x24, 0x64},
        {"note on, velocity 0", {0x9F, 0x24, 0x00}, SND_SEQ_EVENT_NOTEON, 15, 0x24, 0},
        {"note off", {0x81, 0x24, 0x40}, SND_SEQ_EVENT_NOTEOFF, 1, 0x24, 0x40},
        {"key pressure", {0xA2, 0x30, 0x10}, SND_SEQ_EVENT_KEYPRESS, 2, 0x30, 0x10},
        {"control change", {0xB3, 0x07, 0x7F}, SND_SEQ_EVENT_CONTROLLER, 3, 7, 127},
        {"program change", {0xC4, 0x05}, SND_SEQ_EVENT_PGMCHANGE, 4, 0, 5},
        {"channel pressure", {0xD5, 0x33}, SND_SEQ_EVENT_CHANPRESS, 5, 0, 0x33},
        {"pitch bend, centre", {0xE0, 0x00, 0x40}, SND_SEQ_EVENT_PITCHBEND, 0, 0, 0},
        {"pitch bend, lowest", {0xE6, 0x00, 0x00}, SND_SEQ_EVENT_PITCHBEND, 6, 0, -8192},
        {"pitch bend, highest", {0xE7, 0x7F, 0x7F}, SND_SEQ_EVENT_PITCHBEND, 7, 0, 8191},
        {"song position", {0xF2, 0x10, 0x20}, SND_SEQ_EVENT_SONGPOS, 0, 0, 0x20 << 7 | 0x10},
        {"song select", {0xF3, 0x09}, SND_SEQ_EVENT_SONGSEL, 0, 0, 9},
        {"clock", {0xF8}, SND_SEQ_EVENT_CLOCK, 0, 0, 0},
        {"start", {0xFA}, SND_SEQ_EVENT_START, 0, 0, 0},
        {"active sensing", {0xFE}, SND_SEQ_EVENT_SENSING, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto events = events_from_bytes(c.data);
        ASSERT_TRUE(events) << events.error();
        ASSERT_EQ(events->size(), 1u);
        const auto& ev = events->front();
        EXPECT_EQ(ev.type, c.type);
        // The event's data is a union, so the type decides which member may be read: note for
        // these three, control for the others in the table.
        if (c.type == SND_SEQ_EVENT_NOTEON || c.type == SND_SEQ_EVENT_NOTEOFF ||
            c.type == SND_SEQ_EVENT_KEYPRESS) {
            EXPECT_EQ(ev.data.note.channel, c.channel);
            EXPECT_EQ(ev.data.note.note, c.first);
            EXPECT_EQ(ev.data.note.velocity, c.second);
        } else {
            EXPECT_EQ(ev.data.control.channel, c.channel);
            EXPECT_EQ(static_cast<int>(ev.data.control.param), c.first);
            EXPECT_EQ(ev.data.control.value, c.second);
        }
        EXPECT_EQ(bytes_from_event(ev), c.data);
    }
}

TEST(MidiBytes, SeveralMessagesInOneSend) {
    // Seven bytes split into messages of 3, 1 and 3 bytes. The length follows from each status
    // byte, and the clock has no data bytes.
    auto events = events_from_bytes(bytes{0x90, 0x24, 0x7F, 0xF8, 0x80, 0x24, 0x00});
    ASSERT_TRUE(events) << events.error();
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ((*events)[1].type, SND_SEQ_EVENT_CLOCK);
    EXPECT_EQ((*events)[2].type, SND_SEQ_EVENT_NOTEOFF);
}

TEST(MidiBytes, RefusedSends) {
    // The text is looked for inside the error message. One bad part refuses the whole send: in the
    // second row a complete note on comes before the stray F7, and still no events are returned.
    // In 90 A4 10 the second byte has its top bit set, so it cannot be data.
    const std::pair<bytes, const char*> cases[] = {
        {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, "system-exclusive"},
        {{0x90, 0x24, 0x64, 0xF7}, "system-exclusive"},
        {{0x90, 0x24, 0x64, 0x25, 0x64}, "not a status byte"},  // running status
        {{0x24}, "not a status byte"},
        {{0x90, 0x24}, "incomplete"},
        {{0xC0}, "incomplete"},
        {{0x90, 0xA4, 0x10}, "not a data byte"},
        {{0xF4}, "not a valid MIDI status"},
        {{0xFD}, "not a valid MIDI status"},
    };
    for (const auto& [data, why] : cases) {
        auto events = events_from_bytes(data);
        ASSERT_FALSE(events) << hex_text(data);
        EXPECT_NE(events.error().find(why), std::string::npos) << hex_text(data) << ": " << events.error();
    }
    // An empty send succeeds with no events; it is not an error.
    EXPECT_TRUE(events_from_bytes(bytes{}).value().empty());
}

TEST(MidiBytes, ReceivedSystemExclusiveAndNoticesAreNoMessages) {
    // Besides system exclusive and the port and client notices, CONTROL14 and NOTE are left out:
    // the first is a 14-bit controller and the second a note with a duration, and neither is one
    // plain MIDI message.
    for (auto type : {SND_SEQ_EVENT_SYSEX, SND_SEQ_EVENT_PORT_START, SND_SEQ_EVENT_CLIENT_EXIT,
                      SND_SEQ_EVENT_PORT_SUBSCRIBED, SND_SEQ_EVENT_CONTROL14, SND_SEQ_EVENT_NOTE}) {
        snd_seq_event_t ev{};
        ev.type = static_cast<snd_seq_event_type_t>(type);
        EXPECT_FALSE(bytes_from_event(ev)) << static_cast<int>(type);
    }
}

TEST(MidiBytes, HexText) {
    EXPECT_EQ(hex_text(bytes{0x90, 0x24, 0x7F, 0x00}), "90 24 7F 00");
    // Lower case, a tab between bytes and a space at the end are accepted, while writing gives
    // upper case with single spaces.
    EXPECT_EQ(parse_hex("90 24 7f\t00 ").value(), (bytes{0x90, 0x24, 0x7F, 0x00}));
    EXPECT_TRUE(parse_hex("").value().empty());
    // A byte is exactly two hex digits, so 9 and 900 fail. The last three would pass a
    // strtol-style conversion, which takes a 0x prefix or a sign, so the digits have to be checked
    // themselves.
    for (auto bad : {"9", "900", "zz", "0x90", "-1", "+1"}) EXPECT_FALSE(parse_hex(bad)) << bad;
}

}  // namespace
