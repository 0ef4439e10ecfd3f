#include "state/state_db.hpp"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

namespace halvix::state {

namespace fs = std::filesystem;

bool is_json(std::string_view text) {
    return nlohmann::json::accept(text);
}

namespace {

constexpr const char* k_schema =
    "CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value TEXT NOT NULL)";

struct statement {
    sqlite3_stmt* stmt = nullptr;
    ~statement() { sqlite3_finalize(stmt); }
};

std::string error_of(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool has_state_table(sqlite3* db) {
    statement s;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='state'", -1, &s.stmt,
                           nullptr) != SQLITE_OK)
        return false;
    return sqlite3_step(s.stmt) == SQLITE_ROW;
}

// A file that SQLite cannot use as our database: not one at all, damaged pages, or a foreign "state".
bool usable(sqlite3* db) {
    {
        statement s;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s.stmt, nullptr) != SQLITE_OK) return false;
        if (sqlite3_step(s.stmt) != SQLITE_ROW) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        if (!text || std::string_view(text) != "ok") return false;
    }  // finished before the journal mode can change
    return exec(db, "PRAGMA journal_mode=WAL");
}

std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the file and its WAL companions aside under one new name; never deletes anything.
shell::result<fs::path> set_aside(const fs::path& file) {
    fs::path target = file;
    target += ".damaged-" + stamp();
    for (int n = 2; fs::exists(target); ++n) {
        target = file;
        target += ".damaged-" + stamp() + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return shell::fail(ec.message());
    for (const char* extra : {"-wal", "-shm"}) {
        fs::path from = file, to = target;
        from += extra;
        to += extra;
        if (fs::exists(from, ec)) fs::rename(from, to, ec);
    }
    return target;
}

sqlite3* open_file(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// The table and its first values, in one transaction; answers how many values were stored.
shell::result<std::size_t> create(sqlite3* db, const entries& initial) {
    if (!exec(db, "BEGIN IMMEDIATE")) return shell::fail(error_of(db));
    auto undo = [&] {
        std::string why = error_of(db);
        exec(db, "ROLLBACK");
        return shell::fail(why);
    };
    if (!exec(db, k_schema)) return undo();
    statement put;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO state (key, value) VALUES (?1, ?2)", -1, &put.stmt,
                           nullptr) != SQLITE_OK)
        return undo();
    std::size_t stored = 0;
    for (const auto& [key, value] : initial) {
        if (key.size() > k_max_key_bytes || value.size() > k_max_value_bytes || !is_json(value)) continue;
        sqlite3_bind_text(put.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text64(put.stmt, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(put.stmt) != SQLITE_DONE) return undo();
        sqlite3_reset(put.stmt);
        ++stored;
    }
    if (!exec(db, "COMMIT")) return undo();
    return stored;
}

}  // namespace

shell::result<std::unique_ptr<state_db>> state_db::open(const fs::path& file, open_options options) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    open_report report;
    const bool existed = fs::exists(file, ec);

    sqlite3* db = open_file(file);
    if (db && existed && !usable(db)) {
        sqlite3_close(db);
        db = nullptr;
    }
    if (!db && existed) {
        auto aside = set_aside(file);
        if (!aside) return shell::fail("the stored state cannot be opened nor set aside: " + aside.error());
        report.set_aside = *aside;
        db = open_file(file);
    }
    if (!db || !exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=NORMAL")) {
        std::string why = error_of(db);
        sqlite3_close(db);
        return shell::fail("the stored state cannot be opened: " + why);
    }
    if (options.max_pages) exec(db, ("PRAGMA max_page_count=" + std::to_string(*options.max_pages)).c_str());
    report.created = !has_state_table(db);
    if (report.created) {
        entries initial;
        if (!report.set_aside && options.initial_values) initial = options.initial_values();
        auto created = create(db, initial);
        if (!created) {
            sqlite3_close(db);
            return shell::fail("the stored state cannot be created: " + created.error());
        }
        report.taken_over = *created;
    }
    return std::unique_ptr<state_db>(new state_db(db, std::move(report), options.start_paused));
}

state_db::state_db(sqlite3* db, open_report report, bool paused)
    : m_db(db), m_report(std::move(report)), m_paused(paused) {
    m_thread = std::thread([this] { loop(); });
}

state_db::~state_db() {
    {
        std::lock_guard lk(m_mutex);
        m_stopping = true;
        m_paused = false;
        m_retry_wait = false;
    }
    m_wake.notify_all();
    m_thread.join();
    sqlite3_close(m_db);
}

shell::result<void> state_db::put(std::string key, std::string value) {
    if (key.size() > k_max_key_bytes)
        return shell::fail("the key \"" + key.substr(0, 40) +
                           "...\" is longer than 256 bytes and was not stored");
    if (value.size() > k_max_value_bytes)
        return shell::fail("the value of \"" + key + "\" is larger than 256 MB and was not stored");
    {
        std::lock_guard lk(m_mutex);
        m_pending.insert_or_assign(std::move(key), std::move(value));
        ++m_generation;
        m_retry_wait = false;
    }
    m_wake.notify_all();
    return {};
}

void state_db::clear() {
    {
        std::lock_guard lk(m_mutex);
        m_pending.clear();
        m_clear = true;
        ++m_generation;
        m_retry_wait = false;
    }
    m_wake.notify_all();
}

void state_db::resume() {
    {
        std::lock_guard lk(m_mutex);
        m_paused = false;
    }
    m_wake.notify_all();
}

std::uint64_t state_db::commits() const {
    std::lock_guard lk(m_mutex);
    return m_commits;
}

void state_db::set_max_pages(std::uint32_t pages) {
    std::lock_guard db_lock(m_db_mutex);
    exec(m_db, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}

void state_db::loop() {
    using namespace std::chrono_literals;
    for (;;) {
        {
            std::unique_lock lk(m_mutex);
            const auto ready = [&] {
                return m_stopping || (!m_paused && !m_retry_wait && (m_clear || !m_pending.empty()));
            };
            // After a failed batch, try again on the next write or flush, or after a second.
            if (m_retry_wait) {
                if (!m_wake.wait_for(lk, 1s, ready)) m_retry_wait = false;
            } else {
                m_wake.wait(lk, ready);
            }
            if (m_pending.empty() && !m_clear) {
                if (m_stopping) return;
                continue;
            }
        }
        // The connection is held from taking the batch to its end, so a load never misses values in flight.
        std::lock_guard db_lock(m_db_mutex);
        std::unique_lock lk(m_mutex);
        entries batch = std::move(m_pending);
        m_pending.clear();
        const bool clear_first = m_clear;
        m_clear = false;
        const std::uint64_t generation = m_generation;
        const bool stopping = m_stopping;
        lk.unlock();

        const bool ok = commit(batch, clear_first);

        lk.lock();
        if (ok) {
            m_committed_generation = generation;
            ++m_commits;
        } else {
            // Newer values and a newer clear win over the failed batch.
            if (!m_clear)
                for (auto& [key, value] : batch) m_pending.try_emplace(key, std::move(value));
            m_clear = m_clear || clear_first;
            ++m_failures;
            m_retry_wait = true;
        }
        lk.unlock();
        m_done.notify_all();
        if (stopping && !ok) return;  // a failing disk must not hold the end of the program
    }
}

bool state_db::commit(entries batch, bool clear_first) {
    auto fail = [&](const char* what) {
        std::fprintf(
            stderr,
            "halvix: the stored state could not be written (%s: %s); %zu value(s) wait for the next try\n",
            what, error_of(m_db).c_str(), batch.size());
        exec(m_db, "ROLLBACK");
        return false;
    };
    if (!exec(m_db, "BEGIN IMMEDIATE")) return fail("begin");
    if (clear_first && !exec(m_db, "DELETE FROM state")) return fail("clear");
    statement put;
    if (sqlite3_prepare_v2(m_db,
                           "INSERT INTO state (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &put.stmt, nullptr) != SQLITE_OK)
        return fail("prepare");
    for (const auto& [key, value] : batch) {
        if (!is_json(value)) {
            std::fprintf(stderr, "halvix: the value of \"%s\" is not JSON and was not stored\n", key.c_str());
            continue;
        }
        sqlite3_bind_text(put.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text64(put.stmt, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(put.stmt) != SQLITE_DONE) return fail("write");
        sqlite3_reset(put.stmt);
    }
    if (!exec(m_db, "COMMIT")) return fail("commit");
    return true;
}

shell::result<entries> state_db::load() {
    std::lock_guard db_lock(m_db_mutex);
    entries out;
    bool cleared = false;
    {
        std::lock_guard lk(m_mutex);
        cleared = m_clear;
    }
    if (!cleared) {
        statement s;
        if (sqlite3_prepare_v2(m_db, "SELECT key, value FROM state", -1, &s.stmt, nullptr) != SQLITE_OK)
            return shell::fail("the stored state cannot be read: " + error_of(m_db));
        int rc;
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
            if (!key || !value) continue;
            std::string_view text(value, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 1)));
            if (!is_json(text)) {
                std::fprintf(stderr, "halvix: the stored value of \"%s\" is not JSON and was left out\n",
                             key);
                continue;
            }
            out.insert_or_assign(std::string(key), std::string(text));
        }
        if (rc != SQLITE_DONE) return shell::fail("the stored state cannot be read: " + error_of(m_db));
    }
    std::lock_guard lk(m_mutex);
    for (const auto& [key, value] : m_pending)
        if (is_json(value)) out.insert_or_assign(key, value);
    return out;
}

bool state_db::flush() {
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
