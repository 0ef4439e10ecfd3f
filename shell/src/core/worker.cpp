#include "worker.hpp"

#include <pthread.h>

namespace shell::detail {

serial_worker::serial_worker(std::string name)
    : m_state(std::make_shared<queue>(std::move(name))), m_thread([state = m_state] { loop(state); }) {}

serial_worker::~serial_worker() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        dropped.swap(m_state->jobs);
    }
    m_state->wake.notify_all();
    // A job still running at process end (a long scan) must not hold up exit; the thread keeps the queue
    // alive until that job returns. Jobs never started are dropped here, on the thread that posted them.
    if (m_thread.joinable()) m_thread.detach();
}

void serial_worker::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->jobs.push_back(std::move(job));
    }
    m_state->wake.notify_one();
}

void serial_worker::loop(const std::shared_ptr<queue>& state) {
    pthread_setname_np(pthread_self(), state->name.substr(0, 15).c_str());
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->jobs.empty(); });
            if (state->stopping) return;
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        job();
    }
}

}  // namespace shell::detail
