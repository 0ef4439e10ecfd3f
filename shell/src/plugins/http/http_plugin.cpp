// The HTTP client plugin. The app grants it no URL scope, so it refuses every request and opens none.
#include "../builtin_modules.hpp"
#include "../call_args.hpp"

namespace shell::plugins {

namespace {

class http_plugin final : public plugin {
  public:
    std::string_view name() const override { return "http"; }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        if (command == "fetch") {
            std::string url;
            if (auto& config = object_arg(call, "clientConfig"); config.is_object())
                if (auto it = config.find("url"); it != config.end() && it->is_string())
                    url = it->get<std::string>();
            reply(invoke_response::error("url not allowed on the configured scope: " + url));
            return;
        }
        if (command == "fetch_cancel" || command == "fetch_send" || command == "fetch_read_body" ||
            command == "fetch_cancel_body") {
            reply(invoke_response::error("plugin:http|" + std::string(command) + ": no such request"));
            return;
        }
        reply(unsupported("http", command));
    }
};

}  // namespace

std::unique_ptr<plugin> make_http_plugin() {
    return std::make_unique<http_plugin>();
}

}  // namespace shell::plugins
