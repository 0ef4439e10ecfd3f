// The SQLite pieces the stored state is written with.
#include "state/sqlite.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../commands/command_fixture.hpp"

namespace {

namespace sqlite = halvix::state::sqlite;
using halvix::testing::temp_folder;

std::size_t rows(sqlite3* db) {
    auto s = sqlite::statement::prepare(db, "SELECT count(*) FROM t");
    EXPECT_TRUE(s && s->step().value_or(false));
    return s ? std::stoul(std::string(s->bytes(0))) : 0;
}

// A batch is written whole or not at all: whatever ends the transaction early leaves nothing behind.
TEST(Sqlite, ATransactionKeepsItsWritesOnlyWhenCommitted) {
    struct step {
        const char* what;
        std::function<bool(sqlite3*)> body;  // true: commit
        std::size_t rows_after;
    };
    auto insert = [](sqlite3* db, const char* value) {
        auto s = sqlite::statement::prepare(db, "INSERT INTO t (v) VALUES (?1)");
        return s && s->run({value}).has_value();
    };
    const step cases[] = {
        {"committed", [&](sqlite3* db) { return insert(db, "a") && insert(db, "b"); }, 2},
        {"left without a commit", [&](sqlite3* db) { return !insert(db, "a"); }, 0},
        {"a write failed after one that worked",
         [&](sqlite3* db) {
             EXPECT_TRUE(insert(db, "a"));
             EXPECT_FALSE(sqlite::exec(db, "INSERT INTO t (v) VALUES (NULL)"));  // v is NOT NULL
             return false;
         },
         0},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        auto db = sqlite::open(dir.path() / "t.db");
        ASSERT_TRUE(db) << db.error();
        ASSERT_TRUE(sqlite::exec(db->get(), "CREATE TABLE t (v TEXT NOT NULL)"));
        {
            auto tx = sqlite::transaction::begin(db->get());
            ASSERT_TRUE(tx) << tx.error();
            if (c.body(db->get())) {
                ASSERT_TRUE(tx->commit()) << c.what;
            }
        }
        EXPECT_EQ(rows(db->get()), c.rows_after) << c.what;
        // The connection is free for the next transaction either way.
        EXPECT_TRUE(sqlite::transaction::begin(db->get())) << c.what;
    }
}

TEST(Sqlite, ATransactionCannotBeginInsideAnother) {
    temp_folder dir;
    auto db = sqlite::open(dir.path() / "t.db");
    ASSERT_TRUE(db) << db.error();
    auto outer = sqlite::transaction::begin(db->get());
    ASSERT_TRUE(outer);
    auto inner = sqlite::transaction::begin(db->get());
    ASSERT_FALSE(inner);
    EXPECT_NE(inner.error().find("within a transaction"), std::string::npos) << inner.error();
    EXPECT_TRUE(outer->commit());  // the failed one did not end the outer one
}

}  // namespace
