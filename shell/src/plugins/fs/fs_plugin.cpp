// The file-system plugin: whole-file reads and writes, folders and entries, each path checked against
// the compiled scopes and this run's dialog picks before anything is touched.
#include "../call_args.hpp"
#include "fs_access.hpp"
#include "shell/path_text.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins.hpp"

namespace shell::plugins {

namespace fs_detail {

namespace {

std::string forbidden(const std::string& given) {
    return "forbidden path: " + given;
}

}  // namespace

result<std::filesystem::path> access::allowed(const std::string& given,
                                              const std::filesystem::path& resolved) const {
    if (m_compiled.forbids(resolved)) return fail(forbidden(given));
    if (m_authority.fs_additions().allows(resolved) || m_compiled.allows(resolved)) return resolved;
    return fail(forbidden(given));
}

result<std::filesystem::path> access::path(const invoke_call& call, std::string_view key) const {
    auto given = string_arg(call, key, m_command);
    if (!given) return fail(given.error());
    *given = path_from_text(*given);
    auto resolved = resolve_for_check(*given);
    if (!resolved) return fail(forbidden(*given));
    return allowed(*given, *resolved);
}

result<std::filesystem::path> access::entry(const invoke_call& call, std::string_view key) const {
    auto given = string_arg(call, key, m_command);
    if (!given) return fail(given.error());
    *given = path_from_text(*given);
    std::error_code ec;
    std::filesystem::path lexical = std::filesystem::absolute(*given, ec).lexically_normal();
    if (ec || given->empty()) return fail(forbidden(*given));
    if (!lexical.has_filename()) lexical = lexical.parent_path();
    if (lexical == lexical.root_path()) return path(call, key);
    auto parent = resolve_for_check(lexical.parent_path());
    if (!parent) return fail(forbidden(*given));
    return allowed(*given, *parent / lexical.filename());
}

}  // namespace fs_detail

namespace {

class fs_plugin final : public plugin {
  public:
    std::string_view name() const override { return "fs"; }

    result<void> init(plugin_host& host, const nlohmann::json&) override {
        m_host = &host;
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        const auto& authority = m_host->context().authority;
        if (!authority) {
            reply(invoke_response::error("fs." + std::string(command) + " not allowed"));
            return;
        }
        auto scope = authority->scope_of(call.window_label, true, "fs", command);
        if (!scope) {
            reply(invoke_response::error(scope.error()));
            return;
        }
        scope_patterns compiled;
        for (const auto& p : scope->allow)
            compiled.allow.push_back(expand_scope_pattern(p, m_host->app().data_dir));
        for (const auto& p : scope->deny)
            compiled.deny.push_back(expand_scope_pattern(p, m_host->app().data_dir));

        // Files are touched on the plugins' worker, never on the main thread.
        m_host->run_on_worker([authority, compiled = std::move(compiled), command = std::string(command),
                               call = std::move(call), reply = std::move(reply)]() mutable {
            fs_detail::access fs(*authority, std::move(compiled), command);
            try {
                auto done = fs_detail::run_command(fs, call);
                if (!done)
                    reply(unsupported("fs", command));
                else if (!*done)
                    reply(invoke_response::error(done->error()));
                else
                    reply(std::move(**done));
            } catch (const std::exception& e) {
                reply(invoke_response::error("plugin:fs|" + command + " failed: " + e.what()));
            }
        });
    }

  private:
    plugin_host* m_host = nullptr;
};

}  // namespace

std::unique_ptr<plugin> make_fs_plugin() {
    return std::make_unique<fs_plugin>();
}

}  // namespace shell::plugins
