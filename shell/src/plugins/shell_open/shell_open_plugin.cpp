#include "shell_open_plugin.hpp"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include "../call_args.hpp"
#include "address.hpp"
#include "core/page_scripts.hpp"

namespace shell::plugins {

namespace {

struct launch_job {
    reply_fn reply;
};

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
        GAppLaunchContext* context = nullptr;
        if (auto* display = gdk_display_get_default())
            context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
        auto* job = new launch_job{std::move(reply)};
        g_app_info_launch_default_for_uri_async(
            path->c_str(), context, nullptr,
            +[](GObject*, GAsyncResult* res, gpointer data) {
                std::unique_ptr<launch_job> done(static_cast<launch_job*>(data));
                GError* error = nullptr;
                if (g_app_info_launch_default_for_uri_finish(res, &error)) {
                    done->reply(null_reply());
                    return;
                }
                std::string why = error ? error->message : "no handler";
                g_clear_error(&error);
                done->reply(invoke_response::error("cannot open the address: " + why));
            },
            job);
        if (context) g_object_unref(context);
    }
};

}  // namespace

std::unique_ptr<plugin> make_shell_open_plugin() {
    return std::make_unique<shell_open_plugin>();
}

}  // namespace shell::plugins
