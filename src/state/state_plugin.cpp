#include "state/state_plugin.hpp"

#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "state/local_storage.hpp"
#include "state/state_db.hpp"

namespace halvix::state {

namespace {

using shell::invoke_call;
using shell::invoke_response;
using json = nlohmann::json;

// The values stored by earlier versions, which kept them in the webview's local storage.
constexpr std::string_view k_prefix = "halvix-";

std::string notice_for(const open_report& report) {
    if (!report.set_aside) return {};
    return "The stored state could not be read. It was kept as " + report.set_aside->filename().string() +
           " and Halvix started with its defaults.";
}

// {"entries":{"<key>":<value>,...},"notice":...}: the values are JSON already and go in as they are.
std::string load_answer(const entries& values, const std::string& notice) {
    std::size_t size = 32 + notice.size();
    for (const auto& [key, value] : values) size += key.size() + value.size() + 8;
    std::string out;
    out.reserve(size);
    out += R"({"entries":{)";
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!first) out += ',';
        first = false;
        out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
        out += ':';
        out += value;
    }
    out += R"(},"notice":)";
    out += notice.empty() ? "null" : json(notice).dump(-1, ' ', false, json::error_handler_t::replace);
    out += '}';
    return out;
}

class plugin final : public shell::plugin {
  public:
    std::string_view name() const override { return "state"; }

    shell::result<void> init(shell::plugin_host& host, const nlohmann::json&) override {
        const auto& app = host.app();
        open_options options;
        options.initial_values = [webview = app.webview_data_dir] {
            return read_local_storage(webview, k_prefix);
        };
        auto db = state_db::open(app.data_dir / ".state" / "halvix.db", std::move(options));
        if (!db) {
            // Still a working program: this run keeps its state in memory and says so.
            std::fprintf(stderr, "halvix: %s\n", db.error().c_str());
            m_notice = "The stored state cannot be opened (" + db.error() +
                       "). Changes made now are kept only until Halvix ends.";
            db = state_db::open(":memory:");
            if (!db) return shell::fail(db.error());
        } else {
            m_notice = notice_for((*db)->report());
            if ((*db)->report().taken_over > 0)
                std::fprintf(stderr, "halvix: %zu stored value(s) taken over from the webview's storage\n",
                             (*db)->report().taken_over);
        }
        m_db = std::shared_ptr<state_db>(std::move(*db));
        return {};
    }

    void invoke(std::string_view command, invoke_call call, shell::reply_fn reply) override {
        if (command == "load") return load(std::move(reply));
        if (command == "write") return reply(write(call));
        if (command == "clear") {
            m_db->clear();
            return reply(invoke_response::json_text("null"));
        }
        reply(invoke_response::error("Command plugin:state|" + std::string(command) + " not found"));
    }

    void before_exit() override {
        if (m_db && !m_db->flush())
            std::fprintf(stderr, "halvix: values not written before the end were lost\n");
    }

  private:
    // Off the window's thread (the snapshot may be megabytes), and on a thread of its own: the page waits
    // for it before it shows anything, so it must not queue behind the plugins' network work.
    void load(shell::reply_fn reply) {
        std::string notice;
        {
            std::lock_guard lk(m_mutex);
            notice = std::exchange(m_notice, {});  // shown once
        }
        std::thread([db = m_db, notice = std::move(notice), reply = std::move(reply)] {
            try {
                auto values = db->load();
                if (!values) return reply(invoke_response::error(values.error()));
                reply(invoke_response::json_text(load_answer(*values, notice)));
            } catch (const std::exception& e) {
                reply(invoke_response::error(std::string("the stored state cannot be read: ") + e.what()));
            }
        }).detach();
    }

    invoke_response write(const invoke_call& call) {
        if (!call.args.is_object() || !call.args.contains("keys") || !call.args["keys"].is_array())
            return invoke_response::error("invalid args for command write: keys must be a list of texts");
        const auto& keys = call.args["keys"];
        std::string refused;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i].is_string())
                return invoke_response::error("invalid args for command write: a key is not a text");
            auto bytes = call.attachment("v" + std::to_string(i));
            if (!bytes) return invoke_response::error(bytes.error());
            auto key = keys[i].get<std::string>();
            std::string value(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            if (auto put = m_db->put(std::move(key), std::move(value)); !put)
                refused += (refused.empty() ? "" : "; ") + put.error();
        }
        if (!refused.empty()) return invoke_response::error(refused);
        return invoke_response::json_text("null");
    }

    std::shared_ptr<state_db> m_db;
    std::mutex m_mutex;
    std::string m_notice;
};

}  // namespace

std::unique_ptr<shell::plugin> state_plugin() {
    return std::make_unique<plugin>();
}

}  // namespace halvix::state
