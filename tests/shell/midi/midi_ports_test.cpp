// Which sequencer ports the page sees, under which ids, and what it is told when they come and go.
#include "plugins/midi/midi_ports.hpp"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

namespace {

using namespace shell::plugins::midi;

// A port needs both flags of a direction to count for it: readable or writable, and open to
// subscription. The port named Half below has only the first and is left out.
constexpr unsigned k_in = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned k_out = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
// The client number that stands for the shell itself; its own ports must not appear in the
// listing.
constexpr int k_own = 130;

// Writes each port as one line of id, direction mark and name. The mark comes from the input flag
// and not from the id, so a prefix that disagrees with the flag shows up.
std::vector<std::string> ids(const std::vector<midi_port>& ports) {
    std::vector<std::string> out;
    for (const auto& p : ports) out.push_back(p.id + (p.input ? " <" : " >") + p.name);
    return out;
}

TEST(MidiPorts, ReadableAreInputsWritableOutputsOthersLeftOut) {
    // A port open both ways gives two entries, the input first. The system client's ports, the one
    // marked NO_EXPORT and those of k_own are dropped although their other flags would qualify.
    std::vector<seq_port_info> listed = {
        {SND_SEQ_CLIENT_SYSTEM, 0, "System", "Timer", k_in | k_out},
        {SND_SEQ_CLIENT_SYSTEM, 1, "System", "Announce", k_in},
        {14, 0, "Midi Through", "Midi Through Port-0", k_in | k_out},
        {24, 0, "nanoPAD2", "nanoPAD2 PAD", k_in | k_out},
        {24, 1, "nanoPAD2", "nanoPAD2 CTRL", k_in},
        {28, 0, "Synth", "Synth In", k_out},
        {32, 0, "Hidden", "Private", k_in | k_out | SND_SEQ_PORT_CAP_NO_EXPORT},
        {33, 0, "Half", "Read without subscription", SND_SEQ_PORT_CAP_READ},
        {k_own, 0, "Halvix", "Input", k_in | k_out},
    };
    EXPECT_EQ(ids(ports_of(listed, k_own)), (std::vector<std::string>{
                                                "in:Midi Through/Midi Through Port-0 <Midi Through Port-0",
                                                "out:Midi Through/Midi Through Port-0 >Midi Through Port-0",
                                                "in:nanoPAD2/nanoPAD2 PAD <nanoPAD2 PAD",
                                                "out:nanoPAD2/nanoPAD2 PAD >nanoPAD2 PAD",
                                                "in:nanoPAD2/nanoPAD2 CTRL <nanoPAD2 CTRL",
                                                "out:Synth/Synth In >Synth In",
                                            }));
}

TEST(MidiPorts, IdsComeFromNamesAndSurviveAReplug) {
    // The same device comes back as client 36, port 2 instead of client 24, port 0. Only the names
    // go into the id, so a page that remembered the id finds the device again.
    auto before = ports_of({{24, 0, "Pad", "Pad MIDI 1", k_in | k_out}}, k_own);
    auto after = ports_of({{36, 2, "Pad", "Pad MIDI 1", k_in | k_out}}, k_own);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(ids(before), ids(after));
    // Two devices of one kind: the one plugged in first keeps the plain id.
    auto twins = ports_of({{40, 0, "Pad", "Pad MIDI 1", k_in}, {36, 0, "Pad", "Pad MIDI 1", k_in}}, k_own);
    // Client 40 is listed first, yet 36 comes out first and keeps the plain id. The order goes by
    // client number and not by place in the listing, and the second of the same name gets #2.
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0].id, "in:Pad/Pad MIDI 1");
    EXPECT_EQ(twins[0].client, 36);
    EXPECT_EQ(twins[1].id, "in:Pad/Pad MIDI 1#2");
}

TEST(MidiPorts, ChangesBetweenTwoListings) {
    // Both carry the same id and differ only in direction, so the cases below can show that a port
    // is known by the two together.
    midi_port pad{"in:Pad/P", "P", true, 24, 0}, pad_out{"in:Pad/P", "P", false, 24, 0};
    midi_port deck{"in:Deck/D", "D", true, 25, 0};
    auto moved = pad;
    // The id and direction stay the same while the client number changes from 24 to 40. That must
    // be told as a disconnect followed by a connect, in that order, although the id is in both
    // listings.
    moved.client = 40;
    struct change_case {
        const char* what;
        std::vector<midi_port> before, after;
        std::vector<std::pair<midi_port, bool>> expected;
    };
    const change_case cases[] = {
        {"nothing", {pad, deck}, {pad, deck}, {}},
        {"plugged", {pad}, {pad, deck}, {{deck, true}}},
        {"unplugged", {pad, deck}, {deck}, {{pad, false}}},
        {"same id, other direction", {pad}, {pad, pad_out}, {{pad_out, true}}},
        {"re-plugged between two listings", {pad}, {moved}, {{pad, false}, {moved, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto got = port_changes(c.before, c.after);
        // The sizes must agree before the loop, which indexes expected by the positions of got.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].port, c.expected[i].first);
            EXPECT_EQ(got[i].connected, c.expected[i].second);
        }
    }
}

TEST(MidiPorts, WebMidiShape) {
    // The texts are compared whole, so the order of the keys counts. Client and port numbers are
    // not part of what the page gets, and manufacturer and version are present but empty.
    EXPECT_EQ(
        port_json({"out:Pad/P", "P", false, 24, 0}, false).dump(),
        R"({"id":"out:Pad/P","manufacturer":"","name":"P","state":"disconnected","type":"output","version":""})");
}

}  // namespace
