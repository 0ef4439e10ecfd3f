// The dialog plugin: the platform's file and folder pickers. Every pick joins the file-system and asset
// scopes before the call answers.
#include <cstdio>
#include <cstdlib>

#include "../builtin_modules.hpp"
#include "../call_args.hpp"
#include "dialog_options.hpp"
#include "platform/dialogs.hpp"
#include "platform/window.hpp"

namespace shell::plugins {

namespace {

// Each call is parsed first, then answered either from the preset test answer or by a chooser.
// Both ways end in finish, which widens the scopes and replies, so a test run exercises the same
// scope changes as a real pick.
class dialog_plugin final : public plugin {
  public:
    std::string_view name() const override { return "dialog"; }

    // Must run before invoke, since showing a dialog and finishing a call both go through m_host.
    result<void> init(plugin_host& host, const nlohmann::json&) override {
        m_host = &host;
        // Read once at start: the page has no way to set the process environment.
        if (const char* answer = std::getenv(k_test_answer_variable)) {
            m_test_answer = parse_test_answer(answer);
            std::fprintf(stderr, "dialogs answer from %s, no chooser is shown\n", k_test_answer_variable);
        }
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        if (command != "open" && command != "save") {
            reply(unsupported("dialog", command));
            return;
        }
        // Parsing comes before the test answer is looked at, so malformed arguments fail in test
        // runs as well.
        auto options = parse_dialog_options(call, command);
        if (!options) {
            reply(invoke_response::error(options.error()));
            return;
        }
        if (m_test_answer) {
            finish(*options, *m_test_answer, reply);
            return;
        }
        show(std::move(*options), std::move(reply));
    }

  private:
    void show(dialog_options options, reply_fn reply) {
        platform::file_dialog_request request{.save = options.save,
                                              .directory = options.directory,
                                              .multiple = options.multiple,
                                              .title = options.title,
                                              .default_path = options.default_path,
                                              .filters = {}};
        for (const auto& f : options.filters) request.filters.push_back({f.name, f.extensions});
        auto* parent = static_cast<platform::window*>(m_host->native_window("main"));
        // The request already holds its own copies of the texts and filters, so options can be
        // moved into the callback. The callback also keeps this, so the plugin has to outlive an
        // open chooser.
        platform::show_file_dialog(parent, request,
                                   [this, options = std::move(options), reply = std::move(reply)](
                                       std::vector<std::string> picked) { finish(options, picked, reply); });
    }

    // Picks join both scopes first, so the page can use a path as soon as it has it.
    void finish(const dialog_options& options, const std::vector<std::string>& picked,
                const reply_fn& reply) {
        const auto& authority = m_host->context().authority;
        for (const auto& path : picked) {
            // Without an authority there are no scopes to widen, but the page still gets its
            // answer.
            if (!authority) break;
            // A save names a file even if directory was set, so it takes the file branch.
            if (options.directory && !options.save) {
                authority->fs_additions().add_folder(path, options.recursive);
                // The asset scope gets true whatever the call said, while the file-system scope
                // follows the recursive option: picking /data with recursive false passes false to
                // the first and true here.
                authority->asset_additions().add_folder(path, true);
            } else {
                authority->fs_additions().add_file(path);
                authority->asset_additions().add_file(path);
            }
        }
        // No picks means the loop above did nothing and the page receives null.
        reply(json_reply(dialog_answer(options, picked)));
    }

    plugin_host* m_host = nullptr;
    // Unset means choosers are shown; set but empty is a preset answer of nothing picked, so the
    // optional and the empty list must not be merged.
    std::optional<std::vector<std::string>> m_test_answer;
};

}  // namespace

std::unique_ptr<plugin> make_dialog_plugin() {
    return std::make_unique<dialog_plugin>();
}

}  // namespace shell::plugins
