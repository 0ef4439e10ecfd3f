#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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
    // Owned jointly with the thread: a thread left running past the worker's end still has it.
    struct queue {
        explicit queue(std::string thread_name) : name(std::move(thread_name)) {}
        std::string name;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        bool stopping = false;
    };
    static void loop(const std::shared_ptr<queue>& state);

    std::shared_ptr<queue> m_state;
    std::thread m_thread;
};

}  // namespace shell::detail
