// The built-in application module: the program's identity. The other core modules of the catalogue
// (image, menu, tray, webview, resources) have nothing to do in this program and answer as unsupported.
#include "../builtin_modules.hpp"
#include "../call_args.hpp"
#include "../empty_plugin.hpp"

namespace shell::plugins {

namespace {

class app_module final : public plugin {
  public:
    std::string_view name() const override { return "app"; }
    result<void> init(plugin_host& host, const nlohmann::json&) override {
        m_host = &host;
        return {};
    }

    void invoke(std::string_view command, invoke_call, reply_fn reply) override {
        const auto& id = m_host->context().config.id;
        if (command == "name") return reply(json_reply(id.product_name));
        if (command == "version") return reply(json_reply(id.version));
        if (command == "identifier") return reply(json_reply(id.identifier));
        if (command == "supports_multiple_windows") return reply(json_reply(false));
        reply(unsupported("app", command));
    }

  private:
    plugin_host* m_host = nullptr;
};

}  // namespace

std::unique_ptr<plugin> make_app_module() {
    return std::make_unique<app_module>();
}

std::vector<std::unique_ptr<plugin>> make_unsupported_core_modules() {
    std::vector<std::unique_ptr<plugin>> out;
    for (const char* name : {"image", "menu", "tray", "webview", "resources"})
        out.push_back(std::make_unique<empty_plugin>(name));
    return out;
}

}  // namespace shell::plugins
