// The test backend: the lines of its folder, and the backend itself reading its FIFO and writing `out`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

#include "plugins/midi/midi_backend.hpp"
#include "plugins/midi/test_lines.hpp"
#include "temp_folder.hpp"

namespace {

using namespace shell::plugins::midi;
using shell::bytes;

TEST(MidiTestLines, FifoLines) {
    // The name is the rest of the line after the direction: its two inner spaces stay, and only
    // the carriage return at the end is dropped.
    auto plug = parse_test_line("plug deck-x in Deck X  MK2\r");
    ASSERT_TRUE(plug) << plug.error();
    EXPECT_EQ(std::get<plug_line>(*plug).port, (midi_port{"deck-x", "Deck X  MK2", true}));
    EXPECT_EQ(std::get<plug_line>(parse_test_line("plug p1 out Pads").value()).port,
              (midi_port{"p1", "Pads", false}));
    EXPECT_EQ(std::get<unplug_line>(parse_test_line("unplug p1").value()).id, "p1");
    // One line may carry several messages. The six bytes are split at the status bytes 90 and 80
    // into two messages of three.
    auto msg = parse_test_line("msg p1 90 24 64 80 24 00");
    ASSERT_TRUE(msg) << msg.error();
    EXPECT_EQ(std::get<message_line>(*msg).id, "p1");
    EXPECT_EQ(std::get<message_line>(*msg).messages,
              (std::vector<bytes>{{0x90, 0x24, 0x64}, {0x80, 0x24, 0x00}}));

    // The refused lines include an unknown direction, missing or extra words, half a byte, a
    // system-exclusive message and data without a status byte.
    for (auto bad : {"", "hello", "plug p1 sideways Pads", "plug", "unplug", "unplug p1 p2", "msg p1",
                     "msg p1 9", "msg p1 F0 01 F7", "msg p1 24 64"})
        EXPECT_FALSE(parse_test_line(bad)) << bad;
}

TEST(MidiTestLines, PortsFileAndOutLine) {
    std::vector<std::string> errors;
    // Blank lines are skipped without an error, and a line without a name gives a port with an
    // empty one. A line that cannot be read is added to errors and the lines after it still count.
    auto ports = parse_ports_file("pad in Pad Board\n\npad out Pad Board\nnonsense\n  \nx in\n", errors);
    EXPECT_EQ(ports, (std::vector<midi_port>{
                         {"pad", "Pad Board", true}, {"pad", "Pad Board", false}, {"x", "", true}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nonsense"), std::string::npos);
    EXPECT_EQ(out_line("pad", bytes{0x90, 0x24, 0x7F}), "pad 90 24 7F\n");
}

// What a backend told its sink, for a test to wait on.
struct recorder {
    // Guards both vectors, since the sink may be called from a backend's own thread while the test
    // waits.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<midi_port>> listings;
    std::vector<std::pair<std::string, bytes>> messages;

    // The callbacks keep a pointer to this recorder, so it must outlive the backend. The tests
    // declare it before the backend, which is therefore destroyed first.
    backend_sink sink() {
        return {[this](std::vector<midi_port> p) {
                    std::lock_guard lock(mutex);
                    listings.push_back(std::move(p));
                    changed.notify_all();
                },
                [this](std::string id, bytes m) {
                    std::lock_guard lock(mutex);
                    messages.emplace_back(std::move(id), std::move(m));
                    changed.notify_all();
                }};
    }
    template <class F>
    bool wait(F done) {
        // The condition is tested with the mutex held, so it may read the vectors but must not
        // lock the mutex itself. The answer is false if it still does not hold after 20 seconds.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), done);
    }
};

void write_text(const std::filesystem::path& p, const std::string& text,
                std::ios::openmode mode = std::ios::out) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the function returns.
    std::ofstream(p, mode) << text;
}

std::string read_text(const std::filesystem::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

TEST(MidiTestBackend, PortsAtGrantThenFifoLinesThenSends) {
    test_support::temp_folder dir("midi");
    // The ports file has to be there before start, which answers with its ports; later changes
    // arrive through the sink.
    write_text(dir / "ports", "pad in Pad Board\npad out Pad Board\n");
    recorder seen;
    auto backend = make_test_backend(dir.path().string());
    auto ports = backend->start(seen.sink());
    EXPECT_EQ(ports, (std::vector<midi_port>{{"pad", "Pad Board", true}, {"pad", "Pad Board", false}}));

    // A writer that comes and goes, as a shell's echo does; a bad line and a message of an unknown port in
    // between change nothing.
    write_text(dir / "in", "plug deck in Deck X\nbogus\nmsg nobody 90 01 01\n", std::ios::app);
    // The first listing comes from plugging deck and the second from unplugging pad; the bogus
    // line and the message for nobody add none.
    write_text(dir / "in", "msg pad 90 24 64\nunplug pad\n", std::ios::app);
    ASSERT_TRUE(seen.wait([&] { return seen.listings.size() == 2; }));
    EXPECT_EQ(seen.listings[0].back(), (midi_port{"deck", "Deck X", true}));
    // Unplugging goes by id alone, so both the input and the output called pad are gone.
    EXPECT_EQ(seen.listings[1], (std::vector<midi_port>{{"deck", "Deck X", true}}));
    // The message for pad stands before the unplug line and lines are handled in order, so it has
    // arrived once the second listing is seen.
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0], (std::pair<std::string, bytes>{"pad", {0x90, 0x24, 0x64}}));

    write_text(dir / "in", "plug pad out Pad Board\n", std::ios::app);
    // Waiting for this listing ensures that the output pad exists again; a send before that could
    // be refused.
    ASSERT_TRUE(seen.wait([&] { return seen.listings.size() == 3; }));
    ASSERT_TRUE(backend->send("pad", bytes{0x90, 0x24, 0x29}));
    ASSERT_TRUE(backend->send("pad", bytes{0x90, 0x24, 0x7F}));
    EXPECT_FALSE(backend->send("deck", bytes{0x90, 0x24, 0x7F}));  // an input, not an output
    // The file is read straight after the sends without waiting, so a line has to be written by
    // the time send returns. The second send adds to the first, and the refused one leaves
    // nothing.
    EXPECT_EQ(read_text(dir / "out"), "pad 90 24 29\npad 90 24 7F\n");
}

TEST(MidiTestBackend, NoPortsFileMeansNoPorts) {
    test_support::temp_folder dir("midi");
    recorder seen;
    auto backend = make_test_backend(dir.path().string());
    // A missing ports file is not an error: start still succeeds, with an empty listing, and a
    // send to a port that is not there is refused.
    EXPECT_TRUE(backend->start(seen.sink()).empty());
    EXPECT_FALSE(backend->send("pad", bytes{0x90, 0x24, 0x7F}));
}

// On a machine without the sequencer (a container) there are no ports and nothing fails; with one, every
// port it lists is named as the page sees it.
TEST(MidiAlsaBackend, StartsWithOrWithoutASequencer) {
    recorder seen;
    auto backend = make_alsa_backend("shell test");
    for (const auto& p : backend->start(seen.sink()))
        EXPECT_TRUE(p.id.starts_with(p.input ? "in:" : "out:")) << p.id;
    // No port has this id, so the send must be refused whether or not a sequencer is present.
    EXPECT_FALSE(backend->send("out:nobody/none", bytes{0x90, 0x24, 0x7F}));
}

}  // namespace
