#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

// The few pieces of SQLite the stored state uses, each closing what it opened.
namespace halvix::state::sqlite {

struct close_db {
    void operator()(sqlite3* db) const noexcept;
};
using db_ptr = std::unique_ptr<sqlite3, close_db>;

enum class mode { read_write, read_only };

// Opens `file` (read_write creates it) for use on one thread at a time; a writer waits up to two seconds
// for another's lock.
shell::result<db_ptr> open(const std::filesystem::path& file, mode how = mode::read_write);

// SQLite's reason for the connection's last failure.
std::string error_of(sqlite3* db);
// Whether the connection's last failure was another connection holding a lock.
bool busy(sqlite3* db);

// Runs statements that answer no rows.
shell::result<void> exec(sqlite3* db, const std::string& sql);
// Moves everything committed from the WAL into the database file and empties the WAL.
shell::result<void> checkpoint(sqlite3* db);

// A prepared statement, finalized with its owner.
class statement {
  public:
    static shell::result<statement> prepare(sqlite3* db, std::string_view sql);

    // The text is not copied: it must stay as it is until the statement is reset.
    shell::result<void> bind(int index, std::string_view text);
    // true for a row, false when there are no more.
    shell::result<bool> step();
    // Ready to run again, with the same bindings.
    void reset();
    // From the start: binds `args` to ?1, ?2... and takes the first step (true when it gave a row).
    shell::result<bool> run(std::initializer_list<std::string_view> args);

    // A column's bytes as stored, empty for NULL.
    std::string_view bytes(int column) const;
    // A column as text; nullopt for NULL.
    std::optional<std::string_view> text(int column) const;

  private:
    struct finalize {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };
    explicit statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    std::unique_ptr<sqlite3_stmt, finalize> m_stmt;
};

// BEGIN IMMEDIATE: the write lock is taken at once, not at the first write. Rolled back when it ends
// without commit(), so an early return leaves nothing half written.
class transaction {
  public:
    static shell::result<transaction> begin(sqlite3* db);
    shell::result<void> commit();

  private:
    struct roll_back {
        void operator()(sqlite3* db) const noexcept;
    };
    explicit transaction(sqlite3* db) : m_db(db) {}
    std::unique_ptr<sqlite3, roll_back> m_db;  // not owned: set while the transaction is open
};

}  // namespace halvix::state::sqlite
