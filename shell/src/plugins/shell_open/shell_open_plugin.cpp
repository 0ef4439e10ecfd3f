/*
 * Answers the "open" command by checking the address and then passing it to the platform's opener,
 * and supplies a start script for links. Nothing reaches the opener before check_openable_address
 * has accepted it. Refusals are answered at once, the opener's outcome through its callback.
 */
#include "shell_open_plugin.hpp"

#include "../call_args.hpp"
#include "address.hpp"
#include "core/page_scripts.hpp"
#include "platform/open_uri.hpp"

namespace shell::plugins {

namespace {

class shell_open_plugin final : public plugin {
  public:
    std::string_view name() const override { return "shell"; }
    std::string start_script() const override { return detail::page_scripts::link_rule; }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        if (command != "open") {
            reply(unsupported(name(), command));
            return;
        }
        auto path = string_arg(call, "path", command);
        if (!path) {
            reply(invoke_response::error(path.error()));
            return;
        }
        // The page's own filter is no boundary: every address is checked here.
        if (auto ok = check_openable_address(*path); !ok) {
            reply(invoke_response::error(ok.error()));
            return;
        }
        // The reply moves into the callback, which is then the one place that answers. `reply`
        // must not be used after this line.
        platform::open_uri(*path, [reply = std::move(reply)](result<void> opened) {
            reply(opened ? null_reply() : invoke_response::error(opened.error()));
        });
    }
};

}  // namespace

std::unique_ptr<plugin> make_shell_open_plugin() {
    return std::make_unique<shell_open_plugin>();
}

}  // namespace shell::plugins
