#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "shell/result.hpp"
#include "state/sqlite.hpp"
#include "state/state_file.hpp"
#include "state/values.hpp"
#include "state/write_queue.hpp"

namespace halvix::state {

struct open_options {
    // Values a new database starts with (taken over from an earlier storage), committed with its creation,
    // so they are copied exactly once. Not called when a damaged file was set aside.
    std::function<entries()> initial_values;
    // Called on the store's thread when writing starts failing (with SQLite's reason) and when a write
    // succeeds again (nullopt).
    std::function<void(const std::optional<std::string>& failure)> on_health;
};

// The program's stored state: one SQLite file (WAL), key -> value text. Writes are queued and coalesced
// (the last value of a key wins), then committed in one transaction per batch on the store's own thread.
// A batch that fails (a full disk) stays queued for the next one. Every member is safe from any thread.
class state_db {
  public:
    static shell::result<std::unique_ptr<state_db>> open(const std::filesystem::path& file,
                                                         open_options options = {});
    state_db(const state_db&) = delete;
    state_db& operator=(const state_db&) = delete;

    const open_report& report() const { return m_report; }

    // Queues a value; refuses a key over 256 bytes, a value over 256 MB, and a key whose damaged value
    // could not be copied aside (so it is never overwritten).
    shell::result<void> put(std::string key, std::string value);
    // Queues the removal of every key; writes queued after it are kept.
    void clear();

    // Every stored value with the queued ones laid over it. Values that are not JSON are left out (and
    // logged), so one damaged value cannot cost the others.
    shell::result<entries> load();

    // Commits what is queued and waits for it; false when the commit failed (the values stay queued).
    bool flush();

    // Copies the stored bytes of `key` (queued or committed) into a file beside the database, for a value
    // the page cannot use and is about to replace: answers the file. When the copy cannot be made, the key
    // is held (never overwritten in this run) and the reason answered.
    shell::result<std::filesystem::path> set_aside_value(const std::string& key);

    // Moves everything committed from the WAL into the database file, so the file alone holds it all.
    shell::result<void> checkpoint();

    // SQLite's reason while writes fail; nullopt while they succeed.
    std::optional<std::string> failing() const;

  private:
    friend struct state_db_testing;
    static shell::result<std::unique_ptr<state_db>> open(const std::filesystem::path& file,
                                                         open_options options, bool paused);
    state_db(opened_state opened, std::filesystem::path folder, open_options& options, bool paused);
    std::optional<std::string> commit(const write_queue::batch& batch);

    sqlite::db_ptr m_db;
    std::filesystem::path m_folder;
    open_report m_report;
    std::mutex m_connection;  // the connection: commits on the queue's thread, reads from the caller
    write_queue m_queue;      // last: its thread ends before the connection closes
};

}  // namespace halvix::state
