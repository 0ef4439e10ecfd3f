#include "event_module.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "../call_args.hpp"

namespace shell::plugins {

result<void> check_event_name(std::string_view name) {
    bool ok = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
    });
    if (!ok) return fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    return {};
}

namespace {

// Listeners live in the page's bridge; the page registers through here so the allow-list decides.
// Events go out to the one webview, whose bridge hands them to its listeners.
class event_module final : public plugin {
  public:
    std::string_view name() const override { return "event"; }
    result<void> init(plugin_host& host, const nlohmann::json&) override {
        m_host = &host;
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        if (command != "listen" && command != "unlisten" && command != "emit" && command != "emit_to")
            return reply(unsupported(name(), command));

        auto event = string_arg(call, "event", command);
        if (!event) return reply(invoke_response::error(event.error()));
        if (auto ok = check_event_name(*event); !ok)
            return reply(invoke_response::error(invalid_arg("event", command, ok.error())));

        if (command == "listen" || command == "unlisten") {
            const char* key = command == "listen" ? "handler" : "eventId";
            auto& id = object_arg(call, key);
            if (!id.is_number_unsigned())
                return reply(
                    invoke_response::error(invalid_arg(key, command, "invalid type: expected a u32")));
            return reply(command == "listen" ? json_reply(id) : null_reply());
        }

        if (command == "emit_to") {
            auto target = string_arg(call, "target", command);
            if (!target) return reply(invoke_response::error(target.error()));
            // The page is the only listener there is, and it lives in the window `main`.
            if (*target != "main") return reply(null_reply());
        }
        if (auto r = m_host->emit(*event, object_arg(call, "payload")); !r)
            return reply(invoke_response::error(r.error()));
        reply(null_reply());
    }

  private:
    plugin_host* m_host = nullptr;
};

}  // namespace

std::unique_ptr<plugin> make_event_module() {
    return std::make_unique<event_module>();
}

}  // namespace shell::plugins
