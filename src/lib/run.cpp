/*
 * Brings the program up in a fixed order: the TLS libraries, the plugins and handlers on the
 * builder, the application context on a thread of its own, and last the event loop, which takes
 * over both builder and context. The thread hands its result back through a context_job on run's
 * stack, so the join has to come before that job is read or goes out of scope. A failed TLS
 * set-up, thread start, context build or event loop ends in fatal, so run returns only after a
 * loop that ended without an error.
 */
#include "lib/run.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "context.hpp"
#include "lib/close.hpp"
#include "lib/dispatch.hpp"
#include "shell/app.hpp"
#include "shell/fs.hpp"
#include "shell/plugins.hpp"
#include "state/state_plugin.hpp"

namespace halvix {

namespace {

constexpr std::size_t k_context_stack = 8 * 1024 * 1024;

// Ends at once: by now GLib's own threads may be running, and static destructors racing them could turn a
// clear failure into a crash.
[[noreturn]] void fatal(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    // _Exit does not flush the standard streams, so buffered output is written out here or lost.
    std::fflush(nullptr);
    std::_Exit(101);
}

// The TLS stack's provider is process-wide and installed once, before anything can open a connection.
bool install_tls_provider(bool already_installed) {
    static bool installed = false;
    // A repeated call answers false just like a failed one, and run treats both as fatal. The flag
    // is set only after both libraries have started.
    if (installed || already_installed) return false;
    if (OPENSSL_init_ssl(0, nullptr) != 1) return false;
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    installed = true;
    return true;
}

// Shared by run and the thread: run fills the inputs, the thread fills context, and a context
// still empty after the join is how run sees the failure.
struct context_job {
    shell::asset_table assets;
    bool fail = false;
    std::optional<shell::app_context> context;
    std::string error;
};

void* build_context_thread(void* arg) {
    auto* job = static_cast<context_job*>(arg);
    // An exception that leaves a thread's start routine would terminate the process on the spot,
    // so it is caught and context stays empty.
    try {
        if (job->fail) throw std::runtime_error("forced failure while building the application context");
        job->context = config::build_context(std::move(job->assets));
    } catch (const std::exception& e) {
        job->error = e.what();
        std::fprintf(stderr, "thread 'gen-app-context' panicked: %s\n", e.what());
    }
    return nullptr;
}

}  // namespace

void run(const std::vector<std::string>& args, const startup_hooks& hooks) {
    if (!install_tls_provider(hooks.tls_already_installed))
        fatal("failed to install the TLS crypto provider");

    shell::builder app;
    app.plugin(shell::plugins::notification())
        .plugin(shell::plugins::dialog())
        .plugin(shell::plugins::fs())
        .plugin(shell::plugins::shell_open())
        .plugin(shell::plugins::process())
        .plugin(shell::plugins::http())
        .plugin(shell::plugins::updater())
        .plugin(shell::plugins::midi())
        .plugin(state::state_plugin());
    app.invoke_handler(dispatch_command, command_lane_of);
    app.on_window_event(handle_close_request);

    // The context is built on a thread of its own with a large stack, then handed over whole.
    context_job job{halvix_embedded_assets(), hooks.fail_context, std::nullopt, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The size is 8 * 1024 * 1024 = 8388608 bytes; the error text below spells it out too, so the
    // two change together.
    pthread_attr_setstacksize(&attr, k_context_stack);
    pthread_t thread;
    int rc = hooks.create_thread(&thread, &attr, build_context_thread, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) fatal("unable to create thread with 8MiB stack: " + shell::os_error_text(rc));
    pthread_setname_np(thread, "gen-app-context");
    pthread_join(thread, nullptr);
    if (!job.context) fatal("the generated application context failed during creation");

    shell::run_options options;
    options.arguments = args;
    // The search skips the program name at index 0. An empty list starts at begin() + 0, since
    // stepping past its end would be undefined.
    options.automation =
        std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), "--automation") != args.end();
    if (auto r = std::move(app).run(std::move(*job.context), std::move(options)); !r)
        fatal("error while running the application: " + r.error());
}

}  // namespace halvix
