/*
 * Joins one SQLite connection to a write queue. put and clear only change the queue, which hands
 * batches to commit, and commit writes each in a single transaction. load and set_aside_value look
 * at both the queue and the table, so a value still waiting is seen as the current one. Reads here
 * lock m_connection, which is also given to the queue; commit does not lock it itself.
 */
#include "state/state_db.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace halvix::state {

namespace fs = std::filesystem;

bool is_json(std::string_view text) {
    // The whole text has to be one JSON value, a bare number or string included; "1 2" is refused.
    // Nothing is built or thrown.
    return nlohmann::json::accept(text);
}

shell::result<std::unique_ptr<state_db>> state_db::open(const fs::path& file, open_options options) {
    return open(file, std::move(options), false);
}

shell::result<std::unique_ptr<state_db>> state_db::open(const fs::path& file, open_options options,
                                                        bool paused) {
    auto opened = open_state_file(file, options.initial_values);
    if (!opened) return shell::fail(opened.error());
    // The constructor is private, out of reach of make_unique, hence the plain new.
    return std::unique_ptr<state_db>(new state_db(std::move(*opened), file.parent_path(), options, paused));
}

// The queue's callback captures this, so the object must stay at one address; it lives behind a
// unique_ptr and cannot be copied or moved. The queue is built after the members commit uses, so
// they are ready for its first batch.
state_db::state_db(opened_state opened, fs::path folder, open_options& options, bool paused)
    : m_db(std::move(opened.db)),
      m_folder(std::move(folder)),
      m_report(std::move(opened.report)),
      m_queue(
          m_connection, [this](const write_queue::batch& batch) { return commit(batch); },
          std::move(options.on_health), std::move(opened.held), paused) {}

shell::result<void> state_db::put(std::string key, std::string value) {
    // Sizes are in bytes, not characters: 200 two-byte characters make 400 and are refused. The
    // message quotes only the first 40 bytes.
    if (key.size() > k_max_key_bytes)
        return shell::fail("the key \"" + key.substr(0, 40) +
                           "...\" is longer than 256 bytes and was not stored");
    if (value.size() > k_max_value_bytes)
        return shell::fail("the value of \"" + key + "\" is larger than 256 MB and was not stored");
    if (!m_queue.put(key, std::move(value)))
        return shell::fail("the damaged stored value of \"" + key +
                           "\" could not be copied aside, so it is not overwritten");
    return {};
}

void state_db::clear() {
    m_queue.clear();
}

bool state_db::flush() {
    return m_queue.flush();
}

std::optional<std::string> state_db::failing() const {
    return m_queue.failing();
}

// Answers nullopt on success and SQLite's reason on failure. One failed statement undoes the whole
// batch, including its clear.
std::optional<std::string> state_db::commit(const write_queue::batch& batch) {
    sqlite3* db = m_db.get();
    // The transaction, when begun, is still open here: it rolls back only once the reason is taken.
    auto fail = [&](const char* what) {
        std::string why = sqlite::error_of(db);
        std::fprintf(
            stderr,
            "halvix: the stored state could not be written (%s: %s); %zu value(s) wait for the next try\n",
            what, why.c_str(), batch.values.size());
        return std::optional<std::string>(std::move(why));
    };
    // Declared ahead of the statements, so on an early return they are finalized before the
    // rollback runs.
    auto tx = sqlite::transaction::begin(db);
    if (!tx) return fail("begin");
    if (batch.clear_first) {
        // Held values stay: their bytes exist nowhere else.
        nlohmann::json keep = nlohmann::json::array();
        // The keys travel as one JSON array in one parameter, whatever their number. With none
        // held the list is [] and every row goes; with ["a"] the row a stays.
        for (const auto& key : batch.held) keep.push_back(key);
        const std::string list = keep.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        auto del = sqlite::statement::prepare(
            db, "DELETE FROM state WHERE key NOT IN (SELECT value FROM json_each(?1))");
        if (!del || !del->run({list})) return fail("clear");
    }
    // Prepared once and run again for each value. The bound texts are views into the batch, which
    // outlives the statement.
    auto put = sqlite::statement::prepare(db,
                                          "INSERT INTO state (key, value) VALUES (?1, ?2) "
                                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!put) return fail("prepare");
    for (const auto& [key, value] : batch.values) {
        if (!is_json(value)) {
            std::fprintf(stderr, "halvix: the value of \"%s\" is not JSON and was not stored\n", key.c_str());
            // Skipped rather than failed: an error here would roll back the good values along with
            // this one.
            continue;
        }
        if (!put->run({key, value})) return fail("write");
    }
    if (!tx->commit()) return fail("commit");
    return std::nullopt;
}

shell::result<entries> state_db::load() {
    std::lock_guard connection(m_connection);
    entries out;
    // A queued clear is going to remove the rows, so they are not read and only the queued values
    // count.
    if (!m_queue.clear_queued()) {
        auto s = sqlite::statement::prepare(m_db.get(), "SELECT key, value FROM state");
        if (!s) return shell::fail("the stored state cannot be read: " + s.error());
        auto row = s->step();
        for (; row && *row; row = s->step()) {
            const auto key = s->text(0);
            const auto value = s->text(1);
            // The views last only until the next step, so what is kept gets copied below.
            if (!key || !value) continue;
            if (!is_json(*value)) {
                std::fprintf(stderr, "halvix: the stored value of \"%.*s\" is not JSON and was left out\n",
                             static_cast<int>(key->size()), key->data());
                continue;
            }
            out.insert_or_assign(std::string(*key), std::string(*value));
        }
        // The loop stops both at the last row and on an error; only an error leaves row without a
        // value. A partial read is then refused rather than passed off as the full state.
        if (!row) return shell::fail("the stored state cannot be read: " + row.error());
    }
    // Laid on last so the newer value wins: a stored 1 and a queued 2 under one key give 2. A
    // queued value that is not JSON leaves the stored one showing.
    m_queue.each_queued([&](const std::string& key, const std::string& value) {
        if (is_json(value)) out.insert_or_assign(key, value);
    });
    return out;
}

shell::result<fs::path> state_db::set_aside_value(const std::string& key) {
    // The queued value is newer than the table's, so it is asked for first and the table is read
    // only without one.
    std::optional<std::string> bytes = m_queue.queued(key);
    if (!bytes) {
        std::lock_guard connection(m_connection);
        auto s = sqlite::statement::prepare(m_db.get(), "SELECT value FROM state WHERE key = ?1");
        if (!s) return shell::fail("the stored state cannot be read: " + s.error());
        // Read as bytes, not text, so the copy holds what is stored without conversion.
        if (auto row = s->run({key}); row && *row) bytes = std::string(s->bytes(0));
    }
    if (!bytes) return shell::fail("nothing is stored under \"" + key + "\"");
    auto file = copy_aside(m_folder, key, *bytes);
    if (!file) {
        // From here on put refuses this key, which keeps the only copy of the bytes from being
        // overwritten.
        m_queue.hold(key);
        return shell::fail(file.error());
    }
    return *file;
}

shell::result<void> state_db::checkpoint() {
    std::lock_guard connection(m_connection);
    return sqlite::checkpoint(m_db.get());
}

}  // namespace halvix::state
