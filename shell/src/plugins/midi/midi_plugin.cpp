/*
 * Answers a page's "open" and "send" commands and emits received messages and port changes to it
 * in batches. The backend is made at the first open and kept for later pages. Its callbacks append
 * reports to a queue, and a flush posted to the main thread swaps that queue out and turns it into
 * one JSON event. The lock covers only the queue and its overrun flag; the port list and the
 * delivery flag are outside it, so backend callbacks must not touch them.
 */
#include "midi_plugin.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "../call_args.hpp"
#include "core/page_scripts.hpp"
#include "midi_backend.hpp"
#include "midi_bytes.hpp"

namespace shell::plugins {

namespace {

using namespace midi;

constexpr const char* k_test_variable = "SHELL_TEST_MIDI";
constexpr const char* k_event = "shell:midi";
// What may wait for the page between two turns of the main loop; a page that stalls loses the rest.
constexpr std::size_t k_queue_limit = 8192;
// Counts the bytes of one entry in `messages`, not of the whole send command.
constexpr std::size_t k_send_limit = 65536;

// One thing a backend reported, for the page in order.
struct report {
    // Set for a port listing, even an empty one. Unset for a message, and only then do `id` and
    // `message` count.
    std::optional<std::vector<midi_port>> ports;
    std::string id;
    bytes message;
};

result<bytes> message_bytes(const nlohmann::json& data) {
    if (!data.is_array()) return fail("`data` must be an array of bytes");
    if (data.size() > k_send_limit) return fail("too many bytes in one send");
    bytes out;
    out.reserve(data.size());
    for (const auto& b : data) {
        // The range is tested as long long before narrowing, so 256 is refused instead of becoming
        // 0 in the cast. A float such as 1.0 is refused too.
        if (!b.is_number_integer() || b.get<long long>() < 0 || b.get<long long>() > 255)
            return fail("`data` must hold integers 0-255");
        out.push_back(static_cast<std::uint8_t>(b.get<int>()));
    }
    return out;
}

class midi_plugin final : public plugin {
  public:
    std::string_view name() const override { return "midi"; }

    result<void> init(plugin_host& host, const nlohmann::json&) override {
        m_host = &host;
        // Read once at start: the page has no way to set the process environment.
        if (const char* folder = std::getenv(k_test_variable); folder && *folder) {
            m_test_folder = folder;
            std::fprintf(stderr, "midi from the test folder %s (%s), not the sequencer\n", folder,
                         k_test_variable);
        }
        return {};
    }

    std::string early_script() const override { return detail::page_scripts::midi; }

    void page_started() override {
        // The old page's access ends with it: nothing reaches the new page until it asks. The devices
        // stay followed, so the new page is granted what is there now.
        m_delivering = false;
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        if (command == "open") return reply(open(call));
        if (command == "send") return reply(send(call));
        reply(unsupported(name(), command));
    }

  private:
    // May be called again: with the backend already made, it skips the start and answers from
    // m_ports, which flush() keeps current.
    invoke_response open(const invoke_call& call) {
        if (flag_arg(call.args, "sysex"))
            return invoke_response::error("system-exclusive access is not granted");
        if (!m_backend) {
            m_backend = m_test_folder ? make_test_backend(*m_test_folder)
                                      : make_alsa_backend(m_host->context().config.id.product_name);
            // The returned list is the base that flush() compares the first port report with.
            m_ports = m_backend->start({
                [this](std::vector<midi_port> ports) {
                    queue({std::move(ports), {}, {}});
                },
                [this](std::string id, bytes message) {
                    queue({std::nullopt, std::move(id), std::move(message)});
                },
            });
        }
        // A port report still queued at this point is compared with the same m_ports this reply
        // lists, so the page gets the difference as an event.
        m_delivering = true;
        nlohmann::json ports = nlohmann::json::array();
        for (const auto& p : m_ports) ports.push_back(port_json(p));
        return json_reply({{"ports", ports}});
    }

    // Entries are tried in order and a failure does not stop the later ones, so an error reply can
    // still mean that some messages went out.
    invoke_response send(const invoke_call& call) {
        const auto& messages = object_arg(call, "messages");
        if (!messages.is_array())
            return invoke_response::error(invalid_arg("messages", "send", "expected an array"));
        std::string failures;
        for (const auto& m : messages) {
            // An entry that is no object becomes an empty id and null data, which message_bytes()
            // then refuses.
            auto id = m.is_object() ? m.value("id", std::string()) : std::string();
            auto data = message_bytes(m.is_object() ? m.value("data", nlohmann::json()) : nlohmann::json());
            result<void> sent = data ? result<void>{} : fail(data.error());
            // Splitting serves only as a check here: the pieces are dropped and the backend gets
            // the bytes undivided.
            if (sent && !split_messages(*data)) sent = fail(split_messages(*data).error());
            if (sent) sent = m_backend ? m_backend->send(id, *data) : fail("MIDI access was not requested");
            if (!sent) failures += (failures.empty() ? "" : "; ") + sent.error();
        }
        if (!failures.empty()) return invoke_response::error(failures);
        return null_reply();
    }

    // Backend thread: one post to the main thread carries everything that comes until it runs.
    void queue(report r) {
        std::lock_guard lock(m_queue_mutex);
        // The new report is dropped and the queued ones stay. m_overrun limits the log to one line
        // per run of drops, and the next report that fits resets it.
        if (m_queue.size() >= k_queue_limit) {
            if (!m_overrun) std::fprintf(stderr, "midi: the page falls behind, messages are dropped\n");
            m_overrun = true;
            return;
        }
        m_overrun = false;
        // Only a report that finds the queue empty posts a flush. If three arrive before it runs,
        // the first posts and the other two go along with it.
        bool first = m_queue.empty();
        m_queue.push_back(std::move(r));
        if (first) m_host->post_to_main([this] { flush(); });
    }

    void flush() {
        std::vector<report> reports;
        {
            std::lock_guard lock(m_queue_mutex);
            // Leaves the queue empty, which makes the next queue() post again, and frees the lock
            // before the JSON is built.
            reports.swap(m_queue);
        }
        nlohmann::json out = nlohmann::json::array();
        for (auto& r : reports) {
            if (r.ports) {
                if (m_delivering)
                    for (const auto& c : port_changes(m_ports, *r.ports))
                        out.push_back({{"port", port_json(c.port, c.connected)}});
                // Done even while no page has access, so a later open() lists current ports. It
                // must follow the comparison above, which needs the old list.
                m_ports = std::move(*r.ports);
                continue;
            }
            if (!m_delivering) continue;
            nlohmann::json data = nlohmann::json::array();
            for (auto b : r.message) data.push_back(b);
            out.push_back({{"message", {{"id", r.id}, {"data", data}}}});
        }
        // Nothing is emitted when a listing brought no change or no page has access.
        if (!out.empty()) (void)m_host->emit(k_event, out);
    }

    plugin_host* m_host = nullptr;
    std::optional<std::string> m_test_folder;
    // Null until the first open(); send() reports an error while it is.
    std::unique_ptr<backend> m_backend;
    std::vector<midi_port> m_ports;  // as the page knows them
    bool m_delivering = false;       // a page has access
    std::mutex m_queue_mutex;
    std::vector<report> m_queue;
    bool m_overrun = false;
};

}  // namespace

std::unique_ptr<plugin> make_midi_plugin() {
    return std::make_unique<midi_plugin>();
}

}  // namespace shell::plugins
