#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "shell/result.hpp"

struct sqlite3;

namespace halvix::state {

constexpr std::size_t k_max_key_bytes = 256;
constexpr std::size_t k_max_value_bytes = 256u * 1024 * 1024;

// Every stored key with its value text.
using entries = std::map<std::string, std::string, std::less<>>;

struct open_options {
    // Tests only: the database's page limit, so a "full disk" can be had without filling one.
    std::optional<std::uint32_t> max_pages;
    // Tests only: no commit until resume(), so what a batch holds can be seen.
    bool start_paused = false;
    // Values a new database starts with (taken over from an earlier storage), committed with its creation,
    // so they are copied exactly once. Not called when a damaged file was set aside.
    std::function<entries()> initial_values;
};

// What opening found, for the one notice the page shows.
struct open_report {
    bool created = false;                            // no database was there before this start
    std::optional<std::filesystem::path> set_aside;  // a damaged file, kept under this name
    std::size_t taken_over = 0;                      // values the new database started with
};

// The program's stored state: one SQLite file (WAL), key -> value text. Writes are queued and coalesced
// (the last value of a key wins), then committed in one transaction per batch on the store's own thread.
// A batch that fails (a full disk) stays queued for the next one. Every member is safe from any thread.
class state_db {
  public:
    static shell::result<std::unique_ptr<state_db>> open(const std::filesystem::path& file,
                                                         open_options options = {});
    ~state_db();
    state_db(const state_db&) = delete;
    state_db& operator=(const state_db&) = delete;

    const open_report& report() const { return m_report; }

    // Queues a value; refuses a key over 256 bytes, a value over 256 MB and a value that is not JSON.
    shell::result<void> put(std::string key, std::string value);
    // Queues the removal of every key; writes queued after it are kept.
    void clear();

    // Every stored value with the queued ones laid over it. Values that are not JSON are left out (and
    // logged), so one damaged value cannot cost the others.
    shell::result<entries> load();

    // Commits what is queued and waits for it; false when the commit failed (the values stay queued).
    bool flush();
    void resume();

    // Tests: batches committed so far, and the page limit.
    std::uint64_t commits() const;
    void set_max_pages(std::uint32_t pages);

  private:
    state_db(sqlite3* db, open_report report, bool paused);
    void loop();
    bool commit(entries batch, bool clear_first);

    sqlite3* m_db;
    open_report m_report;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    entries m_pending;
    bool m_clear = false;
    bool m_paused;
    bool m_stopping = false;
    bool m_retry_wait = false;  // the last batch failed: wait for a new write, a flush or a second
    std::uint64_t m_commits = 0;
    std::uint64_t m_generation = 0;  // bumped per queued change
    std::uint64_t m_committed_generation = 0;
    std::uint64_t m_failures = 0;
    std::mutex m_db_mutex;  // the connection: commits on the thread, loads from the caller
    std::thread m_thread;
};

// Whether `text` is one whole JSON value.
bool is_json(std::string_view text);

}  // namespace halvix::state
