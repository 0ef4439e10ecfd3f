// MIDI through the ALSA sequencer: one client with a port that receives from every input and one that
// sends, a thread that waits on the sequencer and on the announce port for devices coming and going.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "midi_backend.hpp"
#include "midi_bytes.hpp"

namespace shell::plugins::midi {

namespace {

using address = std::pair<int, int>;  // client, port

std::string alsa_error(int code) {
    return snd_strerror(code);
}

class alsa_backend final : public backend {
  public:
    explicit alsa_backend(std::string client_name) : m_client_name(std::move(client_name)) {}

    ~alsa_backend() override {
        if (m_thread.joinable()) {
            char b = 0;
            [[maybe_unused]] auto n = ::write(m_stop[1], &b, 1);
            m_thread.join();
        }
        for (int fd : m_stop)
            if (fd >= 0) ::close(fd);
        if (m_seq) snd_seq_close(m_seq);
    }

    std::vector<midi_port> start(backend_sink sink) override {
        m_sink = std::move(sink);
        if (auto r = open(); !r) {
            // Containers and machines without the sequencer module: no devices, and no error for it.
            std::fprintf(stderr, "midi: no ALSA sequencer (%s), no devices are listed\n", r.error().c_str());
            if (m_seq) snd_seq_close(m_seq);
            m_seq = nullptr;
            return {};
        }
        std::vector<midi_port> now;
        {
            std::lock_guard lock(m_mutex);
            now = rescan();
        }
        if (::pipe2(m_stop, O_CLOEXEC) == 0) m_thread = std::thread([this] { read_loop(); });
        return now;
    }

    result<void> send(const std::string& output_id, std::span<const std::uint8_t> data) override {
        auto events = events_from_bytes(data);
        if (!events) return fail(events.error());
        std::lock_guard lock(m_mutex);
        if (!m_seq) return fail("the output " + output_id + " is not connected");
        auto it = std::find_if(m_ports.begin(), m_ports.end(),
                               [&](const auto& p) { return !p.input && p.id == output_id; });
        if (it == m_ports.end()) return fail("the output " + output_id + " is not connected");
        for (auto& ev : *events) {
            ev.source.port = static_cast<unsigned char>(m_out_port);
            ev.dest.client = static_cast<unsigned char>(it->client);
            ev.dest.port = static_cast<unsigned char>(it->port);
            snd_seq_ev_set_direct(&ev);
            if (int rc = snd_seq_event_output_direct(m_seq, &ev); rc < 0)
                return fail("sending to " + it->name + " failed: " + alsa_error(rc));
        }
        return {};
    }

  private:
    result<void> open() {
        if (int rc = snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK); rc < 0) {
            m_seq = nullptr;
            return fail(alsa_error(rc));
        }
        snd_seq_set_client_name(m_seq, m_client_name.c_str());
        m_client = snd_seq_client_id(m_seq);
        m_in_port =
            snd_seq_create_simple_port(m_seq, "Input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                       SND_SEQ_PORT_TYPE_APPLICATION | SND_SEQ_PORT_TYPE_MIDI_GENERIC);
        if (m_in_port < 0) return fail(alsa_error(m_in_port));
        m_out_port =
            snd_seq_create_simple_port(m_seq, "Output", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_NO_EXPORT,
                                       SND_SEQ_PORT_TYPE_APPLICATION | SND_SEQ_PORT_TYPE_MIDI_GENERIC);
        if (m_out_port < 0) return fail(alsa_error(m_out_port));
        // Clients and ports coming and going are announced here.
        if (int rc =
                snd_seq_connect_from(m_seq, m_in_port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
            rc < 0)
            std::fprintf(stderr, "midi: no hot-plug notices: %s\n", alsa_error(rc).c_str());
        return {};
    }

    // Lists the ports and subscribes to inputs not yet followed. Holds m_mutex.
    std::vector<midi_port> rescan() {
        std::vector<seq_port_info> listed;
        snd_seq_client_info_t* client;
        snd_seq_port_info_t* port;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(m_seq, client) >= 0) {
            int id = snd_seq_client_info_get_client(client);
            snd_seq_port_info_set_client(port, id);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(m_seq, port) >= 0)
                listed.push_back({id, snd_seq_port_info_get_port(port), snd_seq_client_info_get_name(client),
                                  snd_seq_port_info_get_name(port), snd_seq_port_info_get_capability(port)});
        }
        m_ports = ports_of(listed, m_client);
        std::set<address> inputs;
        for (const auto& p : m_ports) {
            if (!p.input) continue;
            address a{p.client, p.port};
            inputs.insert(a);
            if (m_followed.contains(a)) continue;
            if (int rc = snd_seq_connect_from(m_seq, m_in_port, p.client, p.port); rc < 0)
                std::fprintf(stderr, "midi: cannot follow %s: %s\n", p.name.c_str(), alsa_error(rc).c_str());
        }
        // Ports that went away took their subscriptions with them.
        m_followed = std::move(inputs);
        return m_ports;
    }

    void read_loop() {
        std::vector<pollfd> fds;
        {
            std::lock_guard lock(m_mutex);
            int n = snd_seq_poll_descriptors_count(m_seq, POLLIN);
            fds.resize(static_cast<std::size_t>(n));
            snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned>(n), POLLIN);
        }
        fds.push_back({m_stop[0], POLLIN, 0});
        for (;;) {
            for (auto& f : fds) f.revents = 0;
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds.back().revents) return;
            drain();
        }
    }

    // Everything the sequencer holds, until it would block.
    void drain() {
        for (;;) {
            std::optional<std::vector<midi_port>> changed;
            std::optional<std::pair<std::string, bytes>> message;
            {
                std::lock_guard lock(m_mutex);
                snd_seq_event_t* ev = nullptr;
                int rc = snd_seq_event_input(m_seq, &ev);
                if (rc == -ENOSPC) continue;  // the input overran: what was lost is gone, go on
                if (rc < 0 || !ev) return;
                if (is_notice(ev->type)) {
                    changed = rescan();
                } else if (auto data = bytes_from_event(*ev)) {
                    auto it = std::find_if(m_ports.begin(), m_ports.end(), [&](const auto& p) {
                        return p.input && p.client == ev->source.client && p.port == ev->source.port;
                    });
                    if (it != m_ports.end()) message.emplace(it->id, std::move(*data));
                }
            }
            if (changed) m_sink.ports(std::move(*changed));
            if (message) m_sink.message(std::move(message->first), std::move(message->second));
        }
    }

    static bool is_notice(int type) {
        switch (type) {
            case SND_SEQ_EVENT_CLIENT_START:
            case SND_SEQ_EVENT_CLIENT_EXIT:
            case SND_SEQ_EVENT_CLIENT_CHANGE:
            case SND_SEQ_EVENT_PORT_START:
            case SND_SEQ_EVENT_PORT_EXIT:
            case SND_SEQ_EVENT_PORT_CHANGE:
                return true;
            default:
                return false;
        }
    }

    std::string m_client_name;
    backend_sink m_sink;
    std::mutex m_mutex;  // every sequencer call, and the port list
    snd_seq_t* m_seq = nullptr;
    int m_client = -1;
    int m_in_port = -1;
    int m_out_port = -1;
    std::vector<midi_port> m_ports;
    std::set<address> m_followed;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

}  // namespace

std::unique_ptr<backend> make_alsa_backend(std::string client_name) {
    return std::make_unique<alsa_backend>(std::move(client_name));
}

}  // namespace shell::plugins::midi
