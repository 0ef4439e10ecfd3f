// A serial worker ended while its thread still runs: the thread must not touch the ended worker's memory.
#include "core/worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <thread>

namespace {

// Threads of this process that carry `name`.
int threads_named(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

template <typename Condition>
bool within(std::chrono::seconds limit, Condition done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// A worker built in storage the test owns: ending it overwrites that storage at once, as reuse of freed
// memory would, so a thread still reading the ended worker fails instead of finding its old values.
class scribbled_worker {
  public:
    explicit scribbled_worker(const char* name) { new (m_storage) shell::detail::serial_worker(name); }
    shell::detail::serial_worker& operator*() {
        return *std::launder(reinterpret_cast<shell::detail::serial_worker*>(m_storage));
    }
    void end() {
        (**this).~serial_worker();
        std::memset(m_storage, 0xa5, sizeof m_storage);
    }

  private:
    alignas(shell::detail::serial_worker) unsigned char m_storage[sizeof(shell::detail::serial_worker)];
};

}  // namespace

TEST(serial_worker, ended_while_a_job_runs_the_job_finishes_and_nothing_queued_behind_it_runs) {
    std::promise<void> started;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<bool> first_done = false;
    std::atomic<bool> second_ran = false;

    scribbled_worker worker("wk-ended");
    (*worker).post([&] {
        started.set_value();
        released.wait();
        first_done = true;
    });
    (*worker).post([&] { second_ran = true; });
    started.get_future().wait();
    worker.end();
    release.set_value();

    EXPECT_TRUE(within(std::chrono::seconds(20), [] { return threads_named("wk-ended") == 0; }));
    EXPECT_TRUE(first_done);
    EXPECT_FALSE(second_ran);
}
