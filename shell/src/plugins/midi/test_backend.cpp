// MIDI from a folder instead of the sequencer, for tests of the whole program: `ports` lists the ports
// present at the grant, the FIFO `in` plugs, unplugs and plays, and every message sent is added to `out`.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "midi_backend.hpp"
#include "test_lines.hpp"

namespace shell::plugins::midi {

namespace {

namespace stdfs = std::filesystem;

void log_line(const std::string& text) {
    std::fprintf(stderr, "midi test folder: %s\n", text.c_str());
}

// A thread of its own reads the FIFO and calls the sink, while start() and send() run on the
// caller's thread. They share m_ports under m_mutex. The sink is called with that lock released,
// so a callback may call send() without a deadlock.
class test_backend final : public backend {
  public:
    explicit test_backend(std::string folder) : m_folder(std::move(folder)) {}

    // The byte wakes the poll in read_loop(), which closes the FIFO itself. The join comes before
    // the pipe is closed because the loop still polls it. If no thread was started, for instance
    // because pipe2 failed, the FIFO is closed here.
    ~test_backend() override {
        if (m_thread.joinable()) {
            char b = 0;
            [[maybe_unused]] auto n = ::write(m_stop[1], &b, 1);
            m_thread.join();
        } else if (m_fifo >= 0) {
            ::close(m_fifo);
        }
        for (int fd : m_stop)
            if (fd >= 0) ::close(fd);
    }

    // Call it once: assigning to m_thread while it is joinable would terminate the program. A
    // missing `ports` file reads as empty text and gives no ports, and a FIFO that cannot be
    // opened is only logged, so sending still works.
    std::vector<midi_port> start(backend_sink sink) override {
        m_sink = std::move(sink);
        std::ifstream file(stdfs::path(m_folder) / "ports");
        std::stringstream text;
        text << file.rdbuf();
        std::vector<std::string> errors;
        // Needs no lock, since the reading thread does not exist yet.
        m_ports = parse_ports_file(text.str(), errors);
        for (const auto& e : errors) log_line("ports: " + e);

        auto fifo = stdfs::path(m_folder) / "in";
        std::error_code ec;
        if (!stdfs::exists(fifo, ec) && ::mkfifo(fifo.c_str(), 0600) != 0)
            log_line("cannot make " + fifo.string() + ": " + std::strerror(errno));
        // Read and write: the FIFO never reports its end when a writer closes it.
        m_fifo = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_fifo < 0) log_line("cannot open " + fifo.string() + ": " + std::strerror(errno));
        if (m_fifo >= 0 && ::pipe2(m_stop, O_CLOEXEC) == 0) m_thread = std::thread([this] { read_loop(); });
        // The thread may have handled a plug line by now, so the copy is made under the lock.
        std::lock_guard lock(m_mutex);
        return m_ports;
    }

    result<void> send(const std::string& output_id, std::span<const std::uint8_t> data) override {
        {
            std::lock_guard lock(m_mutex);
            auto it = std::find_if(m_ports.begin(), m_ports.end(),
                                   [&](const auto& p) { return !p.input && p.id == output_id; });
            if (it == m_ports.end()) return fail("the output " + output_id + " is not connected");
        }
        // Opened for each send in append mode, so earlier lines stay and a removed file is made
        // again. The flush comes before the check so that a failed write shows there.
        std::ofstream out(stdfs::path(m_folder) / "out", std::ios::app | std::ios::binary);
        out << out_line(output_id, data);
        out.flush();
        if (!out) return fail("cannot write " + (stdfs::path(m_folder) / "out").string());
        return {};
    }

  private:
    void read_loop() {
        std::string pending;
        char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{m_fifo, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // Checked before the read, so input still waiting at shutdown is not handled.
            if (fds[1].revents) break;
            auto n = ::read(m_fifo, buffer, sizeof buffer);
            // The FIFO is non-blocking; a read that yields nothing goes back to the poll.
            if (n <= 0) continue;
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            // One read may hold several lines or end inside one. After "plug a in A\nmsg a 9" the
            // first line is handled and "msg a 9" waits in `pending` for its newline.
            while ((end = pending.find('\n')) != std::string::npos) {
                auto line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.find_first_not_of(" \t\r") != std::string::npos) handle(line);
            }
        }
        ::close(m_fifo);
    }

    void handle(const std::string& text) {
        auto line = parse_test_line(text);
        if (!line) return log_line(line.error());
        if (auto* plug = std::get_if<plug_line>(&*line)) {
            std::vector<midi_port> now;
            {
                std::lock_guard lock(m_mutex);
                // Plugging a known id and direction replaces that port instead of adding a second,
                // so a plug line can also rename one.
                std::erase_if(m_ports, [&](const auto& p) {
                    return p.id == plug->port.id && p.input == plug->port.input;
                });
                m_ports.push_back(plug->port);
                now = m_ports;
            }
            m_sink.ports(std::move(now));
        } else if (auto* unplug = std::get_if<unplug_line>(&*line)) {
            std::vector<midi_port> now;
            {
                std::lock_guard lock(m_mutex);
                // An unplug line has no direction, so an input and an output that share the id
                // both go.
                if (!std::erase_if(m_ports, [&](const auto& p) { return p.id == unplug->id; }))
                    return log_line("unplug: no port " + unplug->id);
                now = m_ports;
            }
            m_sink.ports(std::move(now));
        } else {
            auto& msg = std::get<message_line>(*line);
            {
                std::lock_guard lock(m_mutex);
                if (std::none_of(m_ports.begin(), m_ports.end(),
                                 [&](const auto& p) { return p.input && p.id == msg.id; }))
                    return log_line("msg: no input " + msg.id);
            }
            // The sink is called once per message: the bytes 90 24 64 80 24 00 make two calls.
            for (auto& m : msg.messages) m_sink.message(msg.id, std::move(m));
        }
    }

    std::string m_folder;
    backend_sink m_sink;
    std::mutex m_mutex;
    std::vector<midi_port> m_ports;
    int m_fifo = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

}  // namespace

std::unique_ptr<backend> make_test_backend(std::string folder) {
    return std::make_unique<test_backend>(std::move(folder));
}

}  // namespace shell::plugins::midi
