#pragma once
// The main thread's event loop: what runs there, and how other threads reach it.
#include <chrono>
#include <functional>
#include <memory>

namespace shell::platform {

// Runs `fn` on the main thread, after what is queued there already; callable from any thread.
void post_to_main(std::function<void()> fn);

// Whether the calling thread runs the main loop (false before the loop starts and on every other thread).
bool owns_main_loop();

// A wait on the main thread during which the loop goes on running, so that calls are still answered.
class nested_wait {
  public:
    virtual ~nested_wait() = default;
    // Main thread: ends the wait; harmless once it is over.
    virtual void done() = 0;
    // Main thread: runs the loop until done() or until `timeout` has passed. True when done() came in time.
    virtual bool run(std::chrono::milliseconds timeout) = 0;
};
std::shared_ptr<nested_wait> make_nested_wait();

// `fn` runs on the main thread when the process is asked to end politely (SIGTERM, SIGINT on Linux).
void on_end_request(std::function<void()> fn);

}  // namespace shell::platform
