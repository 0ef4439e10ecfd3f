#include "notification_plugin.hpp"

#include <gio/gio.h>

#include <string>
#include <utility>

#include "../call_args.hpp"

namespace shell::plugins {

namespace {

constexpr const char* k_service = "org.freedesktop.Notifications";
constexpr const char* k_object = "/org/freedesktop/Notifications";
constexpr int k_call_timeout_ms = 10000;

struct notify_job {
    std::string app_name, icon, title, body;
    reply_fn reply;
};

std::string take_message(GError*& error, const char* fallback) {
    std::string text = error ? error->message : fallback;
    g_clear_error(&error);
    return text;
}

void reject_missing(notify_job& job, const std::string& why) {
    job.reply(invoke_response::error("the desktop's notification service is not available: " + why));
}

void on_notified(GObject* source, GAsyncResult* res, gpointer data) {
    std::unique_ptr<notify_job> job(static_cast<notify_job*>(data));
    GError* error = nullptr;
    GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, &error);
    if (!answer) {
        bool missing = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                       g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
        auto why = take_message(error, "no answer");
        if (missing)
            reject_missing(*job, why);
        else
            job->reply(invoke_response::error("the notification was not shown: " + why));
        return;
    }
    g_variant_unref(answer);
    job->reply(null_reply());
}

void on_bus(GObject*, GAsyncResult* res, gpointer data) {
    std::unique_ptr<notify_job> job(static_cast<notify_job*>(data));
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(res, &error);
    if (!bus) {
        reject_missing(*job, "no session bus: " + take_message(error, "unknown error"));
        return;
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    GVariant* params = g_variant_new("(susssasa{sv}i)", job->app_name.c_str(), 0u, job->icon.c_str(),
                                     job->title.c_str(), job->body.c_str(), nullptr, &hints, -1);
    auto* raw = job.release();
    g_dbus_connection_call(bus, k_service, k_object, k_service, "Notify", params, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, k_call_timeout_ms, nullptr, on_notified, raw);
    g_object_unref(bus);
}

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
        m_app_name = host.context().config.id.product_name;
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        // The desktop shows notifications without asking the user first.
        if (command == "is_permission_granted") return reply(invoke_response::json_text("true"));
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

        auto* job = new notify_job{m_app_name, std::move(*icon), std::move(*title), std::move(*body),
                                   std::move(reply)};
        g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, job);
    }

  private:
    std::string m_app_name;
};

}  // namespace

std::unique_ptr<plugin> make_notification_plugin() {
    return std::make_unique<notification_plugin>();
}

}  // namespace shell::plugins
