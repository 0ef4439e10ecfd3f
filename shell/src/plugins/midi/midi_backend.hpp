#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "midi_ports.hpp"
#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell::plugins::midi {

// What a backend reports, from its own thread, in the order things happened.
struct backend_sink {
    // The whole port list, after any port came or went.
    std::function<void(std::vector<midi_port>)> ports;
    // One whole message (never system-exclusive) from the input of that id.
    std::function<void(std::string id, bytes message)> message;
};

// Where messages come from and go to: the ALSA sequencer, or a test folder.
class backend {
  public:
    virtual ~backend() = default;
    // The ports present now; the sink is fed from here on, until the backend is destroyed.
    virtual std::vector<midi_port> start(backend_sink sink) = 0;
    // Whole, checked messages to the output of that id. Callable from the main thread.
    virtual result<void> send(const std::string& output_id, std::span<const std::uint8_t> data) = 0;
};

std::unique_ptr<backend> make_alsa_backend(std::string client_name);
std::unique_ptr<backend> make_test_backend(std::string folder);

}  // namespace shell::plugins::midi
