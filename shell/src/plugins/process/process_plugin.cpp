/*
 * Ends the running program, either for good with a status or after starting a new copy of it. A
 * restart spawns the new process first and asks the app to exit only once that worked, so a failed
 * spawn leaves this copy running and is reported to the caller. When either command succeeds, no
 * reply is sent. The host stored by init supplies the path, arguments and environment entries for
 * the new copy.
 */
#include "process_plugin.hpp"

#include <glib.h>

#include <limits>
#include <string>
#include <vector>

#include "../call_args.hpp"

namespace shell::plugins {

namespace {

class process_plugin final : public plugin {
  public:
    std::string_view name() const override { return "process"; }
    result<void> init(plugin_host& host, const nlohmann::json&) override {
        m_host = &host;
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        if (command == "exit") {
            auto& code = object_arg(call, "code");
            int status = 0;
            if (!code.is_null()) {
                // The range is checked on the wide value before narrowing: 2147483648 is refused
                // rather than wrapped to a negative status.
                if (!code.is_number_integer() || code.get<long long>() < std::numeric_limits<int>::min() ||
                    code.get<long long>() > std::numeric_limits<int>::max()) {
                    reply(invoke_response::error(
                        invalid_arg("code", command, "invalid type: expected an i32")));
                    return;
                }
                status = static_cast<int>(code.get<long long>());
            }
            m_host->app().exit(status);
            return;
        }
        if (command == "restart") {
            if (auto r = relaunch(); !r) {
                reply(invoke_response::error(r.error()));
                return;
            }
            m_host->app().exit(0);
            return;
        }
        reply(unsupported(name(), command));
    }

  private:
    // The path recorded at start: after an update, the file there is the new program.
    result<void> relaunch() const {
        const auto& exe = m_host->executable_path();
        if (exe.empty()) return fail("cannot restart: the program's path is unknown");
        // A copy, because argv below points into these strings: they must not change or go away
        // before the spawn.
        std::vector<std::string> args = m_host->arguments();
        // An empty list gets one slot, so that front() is valid.
        if (args.empty()) args.emplace_back();
        args.front() = exe.string();
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // This is a private copy of the environment. g_environ_setenv may move it, so its result
        // must be stored back each time.
        char** env = g_get_environ();
        for (const auto& entry : m_host->hand_over_instance()) {
            // Only the first "=" splits, so "A=b=c" sets A to "b=c".
            const auto eq = entry.find('=');
            env = g_environ_setenv(env, entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), TRUE);
        }
        GError* error = nullptr;
        GPid pid = 0;
        const bool started =
            g_spawn_async(nullptr, argv.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr, &pid, &error);
        // Freed before the result is looked at, so both outcomes release it.
        g_strfreev(env);
        if (!started) {
            std::string why = error ? error->message : "unknown error";
            g_clear_error(&error);
            return fail("cannot restart: " + why);
        }
        g_spawn_close_pid(pid);
        return {};
    }

    plugin_host* m_host = nullptr;
};

}  // namespace

std::unique_ptr<plugin> make_process_plugin() {
    return std::make_unique<process_plugin>();
}

}  // namespace shell::plugins
