#pragma once
// The ports a page sees: which sequencer ports count, the ids that survive a re-plug, and what changed.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace shell::plugins::midi {

// One port as the sequencer lists it.
struct seq_port_info {
    int client = 0;
    int port = 0;
    std::string client_name;
    std::string port_name;
    unsigned capability = 0;  // SND_SEQ_PORT_CAP_*
};

// One port as the page sees it. `client`/`port` address it on the sequencer (unused by other backends).
struct midi_port {
    std::string id;
    std::string name;
    bool input = true;
    int client = -1;
    int port = -1;

    bool operator==(const midi_port&) const = default;
};

// Readable ports of other clients are inputs, writable ones outputs (a port may be both); the system
// client, our own client and ports that do not want to be seen are left out. The id is made from the
// client's and port's names (a second port of the same names gets "#2"), never the sequencer's numbers,
// so a device keeps it when plugged in again.
std::vector<midi_port> ports_of(const std::vector<seq_port_info>& listed, int own_client);

// A port that came or went between two listings, by id and direction.
struct port_change {
    midi_port port;
    bool connected = true;
};
std::vector<port_change> port_changes(const std::vector<midi_port>& before,
                                      const std::vector<midi_port>& after);

// {"id","name","manufacturer","type":"input"|"output","version","state"} as Web MIDI names them.
nlohmann::json port_json(const midi_port& port, bool connected = true);

}  // namespace shell::plugins::midi
