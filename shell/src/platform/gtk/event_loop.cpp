// The event loop is GLib's default main context, which GTK runs.
#include "platform/event_loop.hpp"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>

#include "gobject.hpp"

namespace shell::platform {

namespace {

using function_box = std::function<void()>;

// GLib calls this when it drops a source, so the box is freed even if its function never ran.
void delete_box(gpointer data) {
    delete static_cast<function_box*>(data);
}

// Blocks its caller in an inner loop on the default context, so other main-thread work, including
// whatever calls done(), is still dispatched meanwhile.
class glib_wait final : public nested_wait {
  public:
    void done() override {
        m_done = true;
        g_main_loop_quit(m_loop.get());
    }

    bool run(std::chrono::milliseconds timeout) override {
        // g_main_loop_run would forget a quit that came before it, so an answer already given is
        // caught here.
        if (m_done) return true;
        gtk::g_unique<GSource, g_source_unref> timer(
            g_timeout_source_new(static_cast<guint>(timeout.count())));
        g_source_set_callback(
            timer.get(),
            +[](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop.get(), nullptr);
        g_source_attach(timer.get(), nullptr);
        g_main_loop_run(m_loop.get());
        // If done() ended the loop, the timer is still attached with a raw pointer to it and must
        // go before the loop can be freed.
        g_source_destroy(timer.get());
        return m_done;
    }

  private:
    gtk::g_unique<GMainLoop, g_main_loop_unref> m_loop{g_main_loop_new(nullptr, FALSE)};
    bool m_done = false;
};

}  // namespace

void post_to_main(std::function<void()> fn) {
    // Default priority, not the lower idle one, keeps posted work from waiting behind redraws.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<function_box*>(data))();
            return G_SOURCE_REMOVE;
        },
        new function_box(std::move(fn)), &delete_box);
}

// True just on the thread that holds the default context, so it is false on the main thread too
// until a loop runs there.
bool owns_main_loop() {
    return g_main_context_is_owner(g_main_context_default());
}

std::shared_ptr<nested_wait> make_nested_wait() {
    return std::make_shared<glib_wait>();
}

// GLib runs these from the main loop, not inside the signal handler, so `fn` may do ordinary work.
// Each source frees its own box, hence the copy, and stays installed for further signals.
void on_end_request(std::function<void()> fn) {
    auto on_signal = +[](gpointer data) -> gboolean {
        (*static_cast<function_box*>(data))();
        return G_SOURCE_CONTINUE;
    };
    g_unix_signal_add_full(G_PRIORITY_DEFAULT, SIGTERM, on_signal, new function_box(fn), &delete_box);
    g_unix_signal_add_full(G_PRIORITY_DEFAULT, SIGINT, on_signal, new function_box(std::move(fn)),
                           &delete_box);
}

}  // namespace shell::platform
