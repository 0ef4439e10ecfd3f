/*
 * Gives SQLite's C handles owners and turns its result codes into shell results. Statements and
 * transactions borrow the connection that open returns, so it has to outlive their use. A
 * statement is prepared, started with run, which resets, binds and takes the first step, and then
 * stepped until it answers false, with columns read in between. Error texts are fetched from the
 * connection right after the failing call, because a later call may replace them.
 */
#include "state/sqlite.hpp"

#include <sqlite3.h>

namespace halvix::state::sqlite {

void close_db::operator()(sqlite3* db) const noexcept {
    // The v2 close waits for statements that are not yet finalized instead of refusing.
    sqlite3_close_v2(db);
}

shell::result<db_ptr> open(const std::filesystem::path& file, mode how) {
    const int flags = how == mode::read_only
                          ? SQLITE_OPEN_READONLY
                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    db_ptr db(raw);  // SQLite hands out a connection even when opening fails
    // The text is built before db is destroyed, while the connection can still be asked. The
    // pointer is null only when SQLite could not allocate it, which error_of covers.
    if (rc != SQLITE_OK) return shell::fail(error_of(db.get()));
    if (how == mode::read_write) sqlite3_busy_timeout(db.get(), 2000);
    return db;
}

std::string error_of(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

bool busy(sqlite3* db) {
    // Extended codes keep the primary code in the low byte: 517 & 0xff is 5, SQLITE_BUSY.
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

shell::result<void> exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return shell::fail(error_of(db));
    return {};
}

shell::result<void> checkpoint(sqlite3* db) {
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        return shell::fail(error_of(db));
    return {};
}

void statement::finalize::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

shell::result<statement> statement::prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed along, so sql needs no terminating zero. Only its first statement is
    // compiled.
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    statement s(raw);
    if (rc != SQLITE_OK) return shell::fail(error_of(db));
    return s;
}

shell::result<void> statement::bind(int index, std::string_view text) {
    if (sqlite3_bind_text64(m_stmt.get(), index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) !=
        SQLITE_OK)
        return shell::fail(error_of(sqlite3_db_handle(m_stmt.get())));
    return {};
}

shell::result<bool> statement::step() {
    switch (sqlite3_step(m_stmt.get())) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        default:
            return shell::fail(error_of(sqlite3_db_handle(m_stmt.get())));
    }
}

void statement::reset() {
    sqlite3_reset(m_stmt.get());
}

shell::result<bool> statement::run(std::initializer_list<std::string_view> args) {
    // SQLite refuses to bind to a statement that is in the middle of a run, so the reset comes
    // first. Parameters count from 1.
    reset();
    int index = 1;
    for (const auto arg : args)
        if (auto bound = bind(index++, arg); !bound) return shell::fail(bound.error());
    return step();
}

std::string_view statement::bytes(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt.get(), column));
    // SQLite also answers a null pointer for a blob of zero length, so that and NULL both come
    // back empty.
    if (!data) return {};
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt.get(), column))};
}

std::optional<std::string_view> statement::text(int column) const {
    // The text is asked for before its size: this call may convert the value to UTF-8, and the
    // size has to be that of the converted form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), column));
    if (!data) return std::nullopt;
    return std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt.get(), column)));
}

void transaction::roll_back::operator()(sqlite3* db) const noexcept {
    // The result is ignored, as SQLite may already have rolled back by itself after some errors,
    // and then this statement merely fails.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

shell::result<transaction> transaction::begin(sqlite3* db) {
    if (auto begun = exec(db, "BEGIN IMMEDIATE"); !begun) return shell::fail(begun.error());
    return transaction(db);
}

shell::result<void> transaction::commit() {
    if (auto done = exec(m_db.get(), "COMMIT"); !done) return done;
    // Letting go of the pointer disarms the rollback. After a failed COMMIT it stays set, so the
    // transaction is still rolled back.
    m_db.release();
    return {};
}

}  // namespace halvix::state::sqlite
