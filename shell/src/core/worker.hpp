#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace shell::detail {

// One thread that runs jobs one at a time, in the order they were posted.
class serial_worker {
  public:
    explicit serial_worker(std::string name);
    ~serial_worker();
    serial_worker(const serial_worker&) = delete;
    serial_worker& operator=(const serial_worker&) = delete;

    void post(std::function<void()> job);

  private:
    void loop();

    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

// Runs `fn` on the GLib main thread; callable from any thread.
void post_to_main(std::function<void()> fn);

}  // namespace shell::detail
