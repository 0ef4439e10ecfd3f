/*
 * Answers the permission commands with a fixed grant and passes "notify" to the platform once its
 * arguments are checked. The title goes through the required-argument path, while body and icon
 * may be null; the first bad argument ends the command with an error. The reply to a valid
 * "notify" comes from the completion callback, so the page learns whether showing it worked.
 */
#include "notification_plugin.hpp"

#include <glib.h>

#include <string>
#include <utility>

#include "../call_args.hpp"
#include "platform/notifications.hpp"

namespace shell::plugins {

namespace {

// Null counts as left out and gives an empty string, so the caller cannot tell it from empty text.
// Any other type that is not a string is an error.
result<std::string> optional_text(const invoke_call& call, std::string_view key, std::string_view command) {
    auto& value = object_arg(call, key);
    if (value.is_null()) return std::string();
    if (!value.is_string()) return fail(invalid_arg(key, command, "invalid type: expected a string"));
    return value.get<std::string>();
}

class notification_plugin final : public plugin {
  public:
    std::string_view name() const override { return "notification"; }
    result<void> init(plugin_host& host, const nlohmann::json&) override {
        // Kept as a copy for each later notification, so init() must run before "notify" for the
        // name to be there.
        m_app_name = host.context().config.id.product_name;
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        // The desktop shows notifications without asking the user first.
        if (command == "is_permission_granted") return reply(invoke_response::json_text("true"));
        // The argument is finished JSON, hence the inner quotes around the word.
        if (command == "request_permission") return reply(invoke_response::json_text("\"granted\""));
        if (command != "notify") return reply(unsupported(name(), command));

        auto title = string_arg(call, "title", command);
        if (!title) return reply(invoke_response::error(title.error()));
        auto body = optional_text(call, "body", command);
        if (!body) return reply(invoke_response::error(body.error()));
        auto icon = optional_text(call, "icon", command);
        if (!icon) return reply(invoke_response::error(icon.error()));
        // D-Bus strings must be valid UTF-8; a bad one would abort the message build.
        for (auto [key, text] :
             {std::pair{"title", &*title}, std::pair{"body", &*body}, std::pair{"icon", &*icon}})
            if (!g_utf8_validate(text->c_str(), static_cast<gssize>(text->size()), nullptr))
                return reply(
                    invoke_response::error(invalid_arg(key, command, "the text is not valid UTF-8")));

        // The texts are moved out only after every check has passed. `reply` moves into the
        // callback, so nothing after this call may use it.
        platform::show_notification({m_app_name, std::move(*icon), std::move(*title), std::move(*body)},
                                    [reply = std::move(reply)](result<void> shown) {
                                        reply(shown ? null_reply() : invoke_response::error(shown.error()));
                                    });
    }

  private:
    std::string m_app_name;
};

}  // namespace

std::unique_ptr<plugin> make_notification_plugin() {
    return std::make_unique<notification_plugin>();
}

}  // namespace shell::plugins
