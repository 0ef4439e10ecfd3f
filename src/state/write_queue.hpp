#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "state/values.hpp"

namespace halvix::state {

// Writes on their way to the database: coalesced in memory (the last value of a key wins) and handed, one
// batch at a time, to `commit` on the queue's own thread. A batch that fails stays queued for the next
// try (on the next write or flush, or after a second). Every member is safe from any thread.
class write_queue {
  public:
    struct batch {
        const entries& values;
        bool clear_first;  // every stored key but the held ones goes before the values are written
        const key_set& held;
    };
    // Writes a batch whole or not at all: nullopt, or why it failed.
    using commit_fn = std::function<std::optional<std::string>(const batch&)>;
    // Called on the queue's thread when committing starts failing (with the reason) and when a commit
    // succeeds again (nullopt).
    using health_fn = std::function<void(const std::optional<std::string>& failure)>;

    // `connection` is locked from taking a batch to the end of its commit, so whoever holds it sees each
    // value either committed or still queued. A paused queue commits nothing until resume().
    write_queue(std::mutex& connection, commit_fn commit, health_fn on_health, key_set held, bool paused);
    // Commits what is queued (unless that fails), then ends the thread.
    ~write_queue();
    write_queue(const write_queue&) = delete;
    write_queue& operator=(const write_queue&) = delete;

    // false, queuing nothing, for a held key.
    bool put(std::string_view key, std::string value);
    // Queues the removal of every key but the held ones; writes queued after it are kept.
    void clear();
    // The key is never written again in this run.
    void hold(std::string_view key);
    void resume();

    // Commits what is queued and waits for it; false when the commit failed (the values stay queued).
    bool flush();
    // The reason while commits fail; nullopt while they succeed.
    std::optional<std::string> failing() const;
    std::uint64_t commits() const;

    // With the connection held, so no batch is in flight: whether a clear waits, and each queued value.
    bool clear_queued() const;
    void each_queued(
        const std::function<void(const std::string& key, const std::string& value)>& visit) const;
    // A queued value of `key`.
    std::optional<std::string> queued(std::string_view key) const;

  private:
    void loop();

    std::mutex& m_connection;
    commit_fn m_commit;
    health_fn m_on_health;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    entries m_pending;
    key_set m_held;
    bool m_clear = false;
    bool m_paused;
    bool m_stopping = false;
    bool m_retry_wait = false;  // the last batch failed: wait for a new write, a flush or a second
    std::uint64_t m_commits = 0;
    std::uint64_t m_generation = 0;  // bumped per queued change
    std::uint64_t m_committed_generation = 0;
    std::uint64_t m_failures = 0;
    std::optional<std::string> m_failing;
    std::thread m_thread;  // last: started once everything it reads is there
};

}  // namespace halvix::state
