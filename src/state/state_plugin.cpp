#include "state/state_plugin.hpp"

#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "state/local_storage.hpp"
#include "state/state_db.hpp"

namespace halvix::state {

namespace {

using shell::invoke_call;
using shell::invoke_response;
using json = nlohmann::json;

// The values stored by earlier versions, which kept them in the webview's local storage.
constexpr std::string_view k_prefix = "halvix-";

// {title, lines}: a notice the page shows once, as a failure.
json notice(std::string title, std::vector<std::string> lines) {
    return {{"title", std::move(title)}, {"lines", std::move(lines)}};
}

json notice_for(const open_report& report) {
    if (!report.set_aside) return nullptr;
    return notice("The stored state could not be read",
                  {report.damage, "It was kept as " + report.set_aside->string() + ".",
                   "Halvix started with its defaults."});
}

json set_aside_list(const open_report& report) {
    json out = json::array();
    for (const auto& kept : report.values_set_aside) {
        json one = {{"key", kept.key}};
        if (kept.file)
            one["file"] = kept.file->string();
        else
            one["error"] = kept.error;
        out.push_back(std::move(one));
    }
    return out;
}

std::string text_of(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// {"entries":{"<key>":<value>,...},"notice":...,"setAside":[...],"failing":...}: the values are JSON
// already and go in as they are.
std::string load_answer(const entries& values, const std::string& rest) {
    std::size_t size = 32 + rest.size();
    for (const auto& [key, value] : values) size += key.size() + value.size() + 8;
    std::string out;
    out.reserve(size);
    out += R"({"entries":{)";
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!first) out += ',';
        first = false;
        out += text_of(json(key));
        out += ':';
        out += value;
    }
    out += "},";
    out += rest;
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
        // The page hears when writing starts failing and when it works again.
        options.on_health = [&host](const std::optional<std::string>& failure) {
            host.post_to_main([&host, failure] {
                (void)host.emit("stored-state-health", {{"failing", failure ? json(*failure) : json()}});
            });
        };
        auto db = state_db::open(app.data_dir / ".state" / "halvix.db", options);
        if (!db) {
            // Still a working program: this run keeps its state in memory and says so.
            std::fprintf(stderr, "halvix: %s\n", db.error().c_str());
            m_notice = notice("The stored state cannot be opened",
                              {db.error(), "Changes made now are kept only until Halvix ends."});
            db = state_db::open(":memory:");
            if (!db) return shell::fail(db.error());
        } else {
            m_notice = notice_for((*db)->report());
            m_set_aside = set_aside_list((*db)->report());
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
        if (command == "set_aside") return reply(set_aside(call));
        if (command == "clear") {
            m_db->clear();
            return reply(invoke_response::json_text("null"));
        }
        reply(invoke_response::error("Command plugin:state|" + std::string(command) + " not found"));
    }

    // Everything queued is committed, then the WAL is folded into the database file, so a copy of that
    // file alone (a backup, a move to another machine) holds everything.
    void before_exit() override {
        if (!m_db) return;
        if (!m_db->flush()) std::fprintf(stderr, "halvix: values not written before the end were lost\n");
        if (auto done = m_db->checkpoint(); !done)
            std::fprintf(stderr, "halvix: the stored state stays in its write-ahead log: %s\n",
                         done.error().c_str());
    }

  private:
    // Off the window's thread (the snapshot may be megabytes), and on a thread of its own: the page waits
    // for it before it shows anything, so it must not queue behind the plugins' network work.
    void load(shell::reply_fn reply) {
        json rest;
        {
            std::lock_guard lk(m_mutex);
            rest["notice"] = std::exchange(m_notice, nullptr);  // shown once
            rest["setAside"] = std::exchange(m_set_aside, json::array());
        }
        const auto failing = m_db->failing();
        rest["failing"] = failing ? json(*failing) : json();
        std::string tail = text_of(rest);
        tail = tail.substr(1, tail.size() - 2);  // the members, without the braces
        std::thread([db = m_db, tail = std::move(tail), reply = std::move(reply)] {
            try {
                auto values = db->load();
                if (!values) return reply(invoke_response::error(values.error()));
                reply(invoke_response::json_text(load_answer(*values, tail)));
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

    // {key}: the page cannot use this stored value; its bytes are kept in a file before it is replaced.
    invoke_response set_aside(const invoke_call& call) {
        if (!call.args.is_object() || !call.args.contains("key") || !call.args["key"].is_string())
            return invoke_response::error("invalid args for command set_aside: key must be a text");
        auto file = m_db->set_aside_value(call.args["key"].get<std::string>());
        if (!file) return invoke_response::error(file.error());
        return invoke_response::json_text(text_of(json(file->string())));
    }

    std::shared_ptr<state_db> m_db;
    std::mutex m_mutex;
    json m_notice;
    json m_set_aside = json::array();
};

}  // namespace

std::unique_ptr<shell::plugin> state_plugin() {
    return std::make_unique<plugin>();
}

}  // namespace halvix::state
