/*
 * Gathers changed values in memory and commits them in batches on one background thread. Callers
 * change the pending map and the clear flag under m_mutex and wake the loop, which takes both,
 * commits with m_mutex released, and puts them back on failure. Generation numbers tell flush
 * whether the changes it waits for are stored. The lock order is the connection first, then
 * m_mutex.
 */
#include "state/write_queue.hpp"

#include <chrono>
#include <utility>

namespace halvix::state {

write_queue::write_queue(std::mutex& connection, commit_fn commit, health_fn on_health, key_set held,
                         bool paused)
    : m_connection(connection),
      m_commit(std::move(commit)),
      m_on_health(std::move(on_health)),
      m_held(std::move(held)),
      m_paused(paused),
      m_thread([this] { loop(); }) {}

write_queue::~write_queue() {
    {
        std::lock_guard lk(m_mutex);
        m_stopping = true;
        m_paused = false;
        m_retry_wait = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool write_queue::put(std::string_view key, std::string value) {
    {
        std::lock_guard lk(m_mutex);
        if (m_held.contains(key)) return false;
        m_pending.insert_or_assign(std::string(key), std::move(value));
        ++m_generation;
        m_retry_wait = false;
    }
    m_wake.notify_all();
    return true;
}

// Values queued earlier are dropped because the clear would remove them anyway. With a=1, clear,
// a=2, the batch holds a=2 with clear_first set, so a=2 survives.
void write_queue::clear() {
    {
        std::lock_guard lk(m_mutex);
        m_pending.clear();
        m_clear = true;
        ++m_generation;
        m_retry_wait = false;
    }
    m_wake.notify_all();
}

void write_queue::hold(std::string_view key) {
    std::lock_guard lk(m_mutex);
    m_held.emplace(key);
}

void write_queue::resume() {
    {
        std::lock_guard lk(m_mutex);
        m_paused = false;
    }
    m_wake.notify_all();
}

std::uint64_t write_queue::commits() const {
    std::lock_guard lk(m_mutex);
    return m_commits;
}

std::optional<std::string> write_queue::failing() const {
    std::lock_guard lk(m_mutex);
    return m_failing;
}

bool write_queue::clear_queued() const {
    std::lock_guard lk(m_mutex);
    return m_clear;
}

// `visit` runs under m_mutex, which is not recursive, so it must not call back into the queue.
void write_queue::each_queued(
    const std::function<void(const std::string&, const std::string&)>& visit) const {
    std::lock_guard lk(m_mutex);
    for (const auto& [key, value] : m_pending) visit(key, value);
}

std::optional<std::string> write_queue::queued(std::string_view key) const {
    std::lock_guard lk(m_mutex);
    if (auto it = m_pending.find(key); it != m_pending.end()) return it->second;
    return std::nullopt;
}

void write_queue::loop() {
    using namespace std::chrono_literals;
    for (;;) {
        {
            std::unique_lock lk(m_mutex);
            const auto ready = [&] {
                return m_stopping || (!m_paused && !m_retry_wait && (m_clear || !m_pending.empty()));
            };
            // After a failed batch, try again on the next write or flush, or after a second.
            if (m_retry_wait) {
                // A put, clear or flush resets m_retry_wait and ends this wait early; on a timeout
                // it is reset here, so the batch is tried again.
                if (!m_wake.wait_for(lk, 1s, ready)) m_retry_wait = false;
            } else {
                m_wake.wait(lk, ready);
            }
            if (m_pending.empty() && !m_clear) {
                if (m_stopping) return;
                continue;
            }
        }
        // The connection is held from taking the batch to its end, so a reader never misses values in
        // flight.
        std::lock_guard connection(m_connection);
        std::unique_lock lk(m_mutex);
        entries values = std::move(m_pending);
        // A moved-from map has an unspecified content, so it is emptied explicitly.
        m_pending.clear();
        const bool clear_first = m_clear;
        m_clear = false;
        // Marks what this batch covers. If it is taken at generation 2 and a put during the commit
        // makes it 3, success records 2 and a flush waiting for 3 goes on waiting.
        const std::uint64_t generation = m_generation;
        const bool stopping = m_stopping;
        const key_set held = m_held;
        lk.unlock();

        const auto failure = m_commit(batch{values, clear_first, held});
        const bool ok = !failure;

        lk.lock();
        if (ok) {
            m_committed_generation = generation;
            ++m_commits;
        } else {
            // Newer values and a newer clear win over the failed batch.
            if (!m_clear)
                for (auto& [key, value] : values) m_pending.try_emplace(key, std::move(value));
            m_clear = m_clear || clear_first;
            ++m_failures;
            m_retry_wait = true;
        }
        // Known before a flush returns; told (off the lock) only when it changes.
        health_fn tell;
        if (m_failing != failure) {
            m_failing = failure;
            tell = m_on_health;
        }
        lk.unlock();
        // The connection is still locked here, so the callback must neither lock it nor call
        // flush, which would wait for this very thread.
        if (tell) tell(failure);
        m_done.notify_all();
        if (stopping && !ok) return;  // a failing disk must not hold the end of the program
    }
}

// The caller must not hold the connection, since the loop needs it to commit. Any failed batch
// after this point ends the wait, so a flush does not hang on a failing disk.
bool write_queue::flush() {
    std::unique_lock lk(m_mutex);
    const std::uint64_t target = m_generation;
    if (m_committed_generation >= target) return true;
    const std::uint64_t failures_before = m_failures;
    m_paused = false;
    m_retry_wait = false;
    m_wake.notify_all();
    m_done.wait(lk, [&] { return m_committed_generation >= target || m_failures != failures_before; });
    return m_committed_generation >= target;
}

}  // namespace halvix::state
