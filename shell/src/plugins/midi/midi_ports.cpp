/*
 * Turns a sequencer listing into the ports a page sees, compares two such listings, and writes a
 * port as JSON. The functions work on their arguments alone and keep no state, so a caller must
 * hold the earlier listing itself to learn what changed.
 */
#include "midi_ports.hpp"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <map>

namespace shell::plugins::midi {

namespace {

constexpr unsigned k_readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned k_writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

// The direction counts as well, because ids from the test folder are free text and an input and an
// output may share one.
bool same_port(const midi_port& a, const midi_port& b) {
    return a.id == b.id && a.input == b.input;
}

}  // namespace

std::vector<midi_port> ports_of(const std::vector<seq_port_info>& listed, int own_client) {
    std::vector<const seq_port_info*> sorted;
    for (const auto& p : listed)
        if (p.client != SND_SEQ_CLIENT_SYSTEM && p.client != own_client &&
            !(p.capability & SND_SEQ_PORT_CAP_NO_EXPORT))
            sorted.push_back(&p);
    // Repeats are numbered in sequencer order, the order devices were plugged in.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) {
        return a->client != b->client ? a->client < b->client : a->port < b->port;
    });
    std::vector<midi_port> out;
    std::map<std::string, int> seen;
    for (const auto* p : sorted) {
        for (bool input : {true, false}) {
            auto need = input ? k_readable : k_writable;
            // Both bits of the mask must be set: a port with READ but not SUBS_READ gives no
            // input.
            if ((p->capability & need) != need) continue;
            std::string base = (input ? "in:" : "out:") + p->client_name + "/" + p->port_name;
            // The count starts at 1 for each base, and the base includes the direction, so inputs
            // and outputs are numbered apart. Two clients "Synth" with a port "Keys" give
            // "in:Synth/Keys" and "in:Synth/Keys#2".
            int n = ++seen[base];
            out.push_back(
                {n == 1 ? base : base + "#" + std::to_string(n), p->port_name, input, p->client, p->port});
        }
    }
    return out;
}

std::vector<port_change> port_changes(const std::vector<midi_port>& before,
                                      const std::vector<midi_port>& after) {
    std::vector<port_change> out;
    for (const auto& old : before)
        if (std::none_of(after.begin(), after.end(), [&](const auto& p) { return same_port(p, old); }))
            out.push_back({old, false});
    for (const auto& now : after) {
        auto it =
            std::find_if(before.begin(), before.end(), [&](const auto& p) { return same_port(p, now); });
        // A port that moved to other sequencer numbers between two listings was re-plugged.
        if (it == before.end()) {
            out.push_back({now, true});
        } else if (it->client != now.client || it->port != now.port || it->name != now.name) {
            // The same id is reported as gone and then as back: a port that moved from 128:0 to
            // 129:0 gives the old entry disconnected, then the new one connected.
            out.push_back({*it, false});
            out.push_back({now, true});
        }
    }
    return out;
}

nlohmann::json port_json(const midi_port& port, bool connected) {
    return {{"id", port.id},      {"name", port.name},
            {"manufacturer", ""}, {"type", port.input ? "input" : "output"},
            {"version", ""},      {"state", connected ? "connected" : "disconnected"}};
}

}  // namespace shell::plugins::midi
