// The stored-state database as the page's storage relies on it.
#include "state/state_db.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <mutex>
#include <string>
#include <vector>

#include "../commands/command_fixture.hpp"
#include "state/local_storage.hpp"
#include "state/state_db_testing.hpp"

namespace {

using halvix::state::entries;
using halvix::state::open_options;
using halvix::state::state_db;
using halvix::state::state_db_testing;
using halvix::testing::read_file;
using halvix::testing::temp_folder;
using halvix::testing::write_file;
namespace fs = std::filesystem;

// ASSERT macros cannot be used in a function that returns a value, so a failure is recorded with
// EXPECT and null is returned. error() is read only on failure, since a successful result has
// none.
std::unique_ptr<state_db> open_db(const fs::path& file, open_options options = {}) {
    auto db = state_db::open(file, std::move(options));
    EXPECT_TRUE(db) << (db ? "" : db.error());
    return db ? std::move(*db) : nullptr;
}

// Here puts stay queued until state_db_testing::resume, which lets a test decide what is waiting
// before the first commit.
std::unique_ptr<state_db> open_paused(const fs::path& file) {
    auto db = state_db_testing::open_paused(file);
    EXPECT_TRUE(db) << (db ? "" : db.error());
    return db ? std::move(*db) : nullptr;
}

open_options taking_over(std::function<entries()> initial) {
    open_options o;
    o.initial_values = std::move(initial);
    return o;
}

// A failed load also returns no entries, so the EXPECT is what tells it apart from an empty
// database in tests that compare with `entries{}`.
entries load(state_db& db) {
    auto values = db.load();
    EXPECT_TRUE(values) << (values ? "" : values.error());
    return values ? *values : entries{};
}

// Works on the file through a connection of its own, past state_db, and creates the file if it is
// missing. The connection is closed before returning, so a later open does not meet it. The ASSERT
// leaves only this helper, not the test that called it.
void sql(const fs::path& file, const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(StateDb, ValuesSurviveClosingAndOpeningAgain) {
    temp_folder dir;
    // The .state folder does not exist yet, so opening has to create it as well as the file.
    const auto file = dir.path() / ".state" / "halvix.db";
    {
        auto db = open_db(file);
        EXPECT_TRUE(db->report().created);
        ASSERT_TRUE(db->put("halvix-settings-v2", R"({"state":{"masterVolume":0.5},"version":0})"));
        ASSERT_TRUE(db->put("halvix-cleaned-v2", "true"));
        ASSERT_TRUE(db->put("halvix-layout-v2", R"({"state":{"leftWidth":"\u00e9 ü 🎵"},"version":0})"));
    }  // closing commits what is queued
    auto db = open_db(file);
    EXPECT_FALSE(db->report().created);
    EXPECT_EQ(load(*db), (entries{{"halvix-cleaned-v2", "true"},
                                  {"halvix-layout-v2", R"({"state":{"leftWidth":"\u00e9 ü 🎵"},"version":0})"},
                                  {"halvix-settings-v2", R"({"state":{"masterVolume":0.5},"version":0})"}}));
}

TEST(StateDb, ManyWritesOfOneKeyGiveOneCommitOfTheLastValue) {
    temp_folder dir;
    // With the writer running, some of the puts could be committed before the loop ends and the
    // number of commits would depend on timing. Paused, all 1000 are queued before the first
    // commit.
    auto db = open_paused(dir.path() / "s.db");
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(db->put("halvix-pads-v3", std::to_string(i)));
    // What the page would load meanwhile is already the last value.
    EXPECT_EQ(load(*db), (entries{{"halvix-pads-v3", "999"}}));
    state_db_testing::resume(*db);
    ASSERT_TRUE(db->flush());
    // Each put replaces the waiting value of the same key, so 0 to 999 shrink to the single write
    // of "999".
    EXPECT_EQ(state_db_testing::commits(*db), 1u);
    db.reset();
    EXPECT_EQ(load(*open_db(dir.path() / "s.db")), (entries{{"halvix-pads-v3", "999"}}));
}

// A database another tool (or an older build) left in rollback-journal mode is ours all the same.
TEST(StateDb, ADatabaseInAnotherJournalModeIsOpenedNotSetAside) {
    temp_folder dir;
    const auto file = dir.path() / "s.db";
    // No journal mode is set here, so SQLite creates the file with its default rollback journal,
    // and the table holds a row that must survive.
    sql(file,
        "CREATE TABLE state (key TEXT PRIMARY KEY, value TEXT NOT NULL); INSERT INTO state VALUES ('k', "
        "'1')");
    auto db = open_db(file);
    EXPECT_FALSE(db->report().set_aside);
    EXPECT_FALSE(db->report().created);
    EXPECT_EQ(load(*db), (entries{{"k", "1"}}));
}

TEST(StateDb, ClearRemovesEveryKeyButKeepsLaterWrites) {
    temp_folder dir;
    auto db = open_db(dir.path() / "s.db");
    ASSERT_TRUE(db->put("a", "1"));
    ASSERT_TRUE(db->put("b", "2"));
    ASSERT_TRUE(db->flush());
    // Both keys are already on disk, so clear has to delete stored rows and not just empty the
    // queue. The put that follows must not be swept away with them, whether the two are written in
    // one batch or in two.
    db->clear();
    ASSERT_TRUE(db->put("halvix-cleaned-v2", "true"));
    EXPECT_EQ(load(*db), (entries{{"halvix-cleaned-v2", "true"}}));
    ASSERT_TRUE(db->flush());
    db.reset();
    EXPECT_EQ(load(*open_db(dir.path() / "s.db")), (entries{{"halvix-cleaned-v2", "true"}}));
}

// Each case puts a different unusable file in place, then expects the same outcome: the file moved
// away unchanged, the reason reported, and an empty database that accepts writes.
TEST(StateDb, DamagedFileIsSetAsideWholeAndANewOneStarts) {
    struct damage {
        const char* what;
        void (*apply)(const fs::path&);
    };
    const damage cases[] = {
        {"an empty file", [](const fs::path& f) { write_file(f, ""); }},
        {"another program's database", [](const fs::path& f) { sql(f, "CREATE TABLE notes (text TEXT)"); }},
        {"not a database",
         [](const fs::path& f) { write_file(f, "these are not the bytes of a database\n"); }},
        {"a damaged page",
         [](const fs::path& f) {
             // The page size has to be set before the first table is created, as it is fixed from
             // then on. With pages of 1024 bytes and values of 900, the 50 rows spread over far
             // more pages than the ones damaged below.
             sql(f, "PRAGMA page_size=1024; CREATE TABLE state (key TEXT PRIMARY KEY, value TEXT NOT NULL);");
             for (int i = 0; i < 50; ++i)
                 sql(f, "INSERT INTO state VALUES ('k" + std::to_string(i) + "', '" + std::string(900, 'x') +
                            "')");
             auto bytes = read_file(f);
             // Bytes 3072 to 6143 are pages 4 to 6. The first page with the file header stays
             // intact, so the file still looks like a database and the damage lies only deeper in.
             for (std::size_t i = 3 * 1024; i < 6 * 1024 && i < bytes.size(); ++i) bytes[i] = '\x5a';
             write_file(f, bytes);
         }},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        const auto file = dir.path() / "halvix.db";
        c.apply(file);
        // Makes sure the file exists with no bytes. A missing file would be an ordinary first
        // start, not damage.
        if (std::string_view(c.what) == "an empty file") {
            ASSERT_EQ(fs::file_size(file), 0u);
        }
        // Read before opening, because opening moves the file away from this path.
        const std::string before = read_file(file);
        bool asked = false;
        // The callback offers a value and records that it was called, so both a wrong call and a
        // wrongly imported value would show.
        auto db = open_db(file, taking_over([&] {
                              asked = true;
                              return entries{{"halvix-x-v1", "1"}};
                          }));
        ASSERT_TRUE(db) << c.what;
        ASSERT_TRUE(db->report().set_aside) << c.what;
        EXPECT_EQ(read_file(*db->report().set_aside), before) << c.what;
        EXPECT_NE(db->report().set_aside->filename().string().find("halvix.db.damaged-"), std::string::npos);
        EXPECT_FALSE(db->report().damage.empty()) << c.what;
        // Old values of another storage must not come back over a set-aside file.
        EXPECT_FALSE(asked) << c.what;
        EXPECT_EQ(load(*db), entries{}) << c.what;
        ASSERT_TRUE(db->put("k", "1"));
        ASSERT_TRUE(db->flush()) << c.what;
    }
}

// One damaged value (a changed byte in the library's JSON) must cost neither the other values nor itself:
// its bytes go to a file beside the database, which no later write touches.
TEST(StateDb, AValueThatIsNotJsonIsKeptAsideByteForByteAndNeverOverwritten) {
    temp_folder dir;
    const auto file = dir.path() / "s.db";
    {
        auto db = open_db(file);
        ASSERT_TRUE(db->put("halvix-layout-v2", R"({"state":{},"version":0})"));
        ASSERT_TRUE(db->put("halvix-cues-v2", "[1,2]"));
    }
    // The literal is split because a raw string does not interpret \xff; only the ordinary string
    // in the middle yields that single byte.
    const std::string library = std::string(R"({"state":{"tracks":[{"id":"a","title":"Ti)") + "\xff" +
                                R"(le"}]},"version":0)";  // the closing brace lost, a byte not UTF-8
    // A hex literal carries the bytes through the SQL text unharmed, including the one that is not
    // UTF-8. The CAST then gives the value the type TEXT without changing its bytes.
    sql(
        file, "INSERT INTO state VALUES ('halvix-library-v2', CAST(X'" + [&] {
            std::string hex;
            // Each byte becomes two digits, high half first: '{' is 0x7b and gives "7B". The loop
            // variable is unsigned so that 0xff indexes digit 15 and not a negative position.
            for (const unsigned char c : library)
                hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
            return hex;
        }() + "' AS TEXT))");
    // An empty string is not JSON either, so this value is set aside too, and its copy is an empty
    // file.
    sql(file, "INSERT INTO state VALUES ('halvix-pads-v3', '')");

    auto db = open_db(file);
    // A copy of the list, needed because the file paths are used again after this database has
    // been closed.
    const auto kept = db->report().values_set_aside;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key, "halvix-library-v2");
    EXPECT_EQ(kept[1].key, "halvix-pads-v3");
    ASSERT_TRUE(kept[0].file && kept[1].file);
    EXPECT_EQ(kept[0].file->parent_path(), dir.path());
    EXPECT_NE(kept[0].file->filename().string().find("halvix-library-v2.damaged-"), std::string::npos);
    EXPECT_EQ(read_file(*kept[0].file), library);
    EXPECT_EQ(read_file(*kept[1].file), "");
    EXPECT_EQ(load(*db),
              (entries{{"halvix-cues-v2", "[1,2]"}, {"halvix-layout-v2", R"({"state":{},"version":0})"}}));

    // The page's next change writes the key anew; the copy stays as it was, and the next start finds
    // nothing more to set aside.
    ASSERT_TRUE(db->put("halvix-library-v2", R"({"state":{"tracks":[]},"version":0})"));
    ASSERT_TRUE(db->flush());
    // Closing comes first on its own line: in a plain assignment the new database would be opened
    // while the old one was still open.
    db.reset();
    db = open_db(file);
    EXPECT_TRUE(db->report().values_set_aside.empty());
    EXPECT_EQ(load(*db).at("halvix-library-v2"), R"({"state":{"tracks":[]},"version":0})");
    EXPECT_EQ(read_file(*kept[0].file), library);

    // Written as not JSON: never stored, and the rest of the batch is.
    ASSERT_TRUE(db->put("halvix-scenes-v2", "{oops"));
    ASSERT_TRUE(db->put("halvix-midi-v2", "{}"));
    // Both puts are accepted and the flush succeeds, so the refusal of the broken value is visible
    // only in what is loaded afterwards.
    ASSERT_TRUE(db->flush());
    db.reset();
    const auto values = load(*open_db(file));
    EXPECT_FALSE(values.contains("halvix-scenes-v2"));
    EXPECT_EQ(values.at("halvix-midi-v2"), "{}");
}

// A value the page cannot use (JSON of another shape) is copied when the page asks, before it replaces it.
TEST(StateDb, AValueThePageCannotUseIsCopiedAsideOnRequest) {
    temp_folder dir;
    auto db = open_db(dir.path() / "s.db");
    // This is valid JSON, so opening the database would not set it aside; only the page can tell
    // that the shape is wrong.
    const std::string odd = R"({"state":{"leftWidth":"wide"},"version":7})";
    ASSERT_TRUE(db->put("halvix-layout-v2", odd));
    ASSERT_TRUE(db->flush());
    auto kept = db->set_aside_value("halvix-layout-v2");
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(read_file(*kept), odd);
    ASSERT_TRUE(db->put("halvix-layout-v2", R"({"state":{},"version":0})"));
    ASSERT_TRUE(db->flush());
    EXPECT_EQ(read_file(*kept), odd);

    // A key with an odd name still lands in the folder; a key with nothing stored is refused.
    ASSERT_TRUE(db->put("../../x y", "1"));
    // The key was put without a flush, so its value must be found even if it is still waiting to
    // be written. Used directly as a file name, the key would climb two folders up; the copy must
    // stay beside the database.
    auto odd_key = db->set_aside_value("../../x y");
    ASSERT_TRUE(odd_key) << odd_key.error();
    EXPECT_EQ(odd_key->parent_path(), dir.path());
    EXPECT_FALSE(db->set_aside_value("halvix-missing-v1"));
}

TEST(StateDb, KeysAndValuesOverTheLimitsAreRefused) {
    temp_folder dir;
    auto db = open_db(dir.path() / "s.db");
    // The two keys sit on either side of the limit: 256 bytes is accepted and 257 is refused.
    const std::string longest(256, 'k'), too_long(257, 'k');
    EXPECT_TRUE(db->put(longest, "1"));
    auto refused = db->put(too_long, "1");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("longer than 256 bytes"), std::string::npos) << refused.error();
    // One byte over the limit, 268435457 in all. Spaces alone are not JSON either, but the error
    // must speak of the size.
    auto big = db->put("halvix-library-v2", std::string(256u * 1024 * 1024 + 1, ' '));
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), "the value of \"halvix-library-v2\" is larger than 256 MB and was not stored");
    // Refused puts leave nothing in the queue, so only the key of the allowed length is loaded.
    EXPECT_EQ(load(*db), (entries{{longest, "1"}}));
}

TEST(StateDb, AFullDiskKeepsTheValuesForTheNextBatchAndIsReportedUntilAWriteSucceeds) {
    temp_folder dir;
    const auto file = dir.path() / "s.db";
    // The mutex guards `reports` in case the callback runs on another thread than the test. Both
    // are declared before the database and so are destroyed after it, which keeps the callback's
    // references valid while it closes.
    std::mutex mutex;
    std::vector<std::optional<std::string>> reports;
    open_options options;
    options.on_health = [&](const std::optional<std::string>& failure) {
        std::lock_guard lk(mutex);
        reports.push_back(failure);
    };
    auto db = open_db(file, std::move(options));
    ASSERT_TRUE(db->put("small", "1"));
    ASSERT_TRUE(db->flush());
    EXPECT_EQ(db->failing(), std::nullopt);
    state_db_testing::set_max_pages(
        *db, 8);  // the database cannot grow: SQLite answers "database or disk is full"
    // The quotes make the text a JSON string, as anything else would be dropped instead of stored.
    // At 204802 bytes it cannot fit into 8 pages of SQLite's default 4096 bytes, 32768 in all.
    const std::string big = "\"" + std::string(200 * 1024, 'x') + "\"";
    ASSERT_TRUE(db->put("halvix-library-v2", big));
    ASSERT_TRUE(db->put("small", "2"));
    EXPECT_FALSE(db->flush());
    EXPECT_EQ(db->failing(), "database or disk is full");
    EXPECT_EQ(load(*db).at("halvix-library-v2"), big);  // still there, waiting
    // Replaces the waiting "2" while writing is failing, and the flush below fails a second time.
    // That second failure must not be reported again.
    ASSERT_TRUE(db->put("small", "3"));
    EXPECT_FALSE(db->flush());

    // Raises the limit to 1073741824 pages, so the next flush can write the values left over from
    // the failed batches together with the new one.
    state_db_testing::set_max_pages(*db, 1u << 30);
    ASSERT_TRUE(db->put("other", "3"));
    ASSERT_TRUE(db->flush());
    EXPECT_EQ(db->failing(), std::nullopt);
    {
        // Told once when writing started failing and once when it worked again.
        std::lock_guard lk(mutex);
        // Four flushes give two reports: the first success is silent because nothing had failed,
        // the two failures count as one, and the last success ends it.
        EXPECT_EQ(reports,
                  (std::vector<std::optional<std::string>>{"database or disk is full", std::nullopt}));
    }
    db.reset();
    // Opening the file again shows that the values really reached the disk, with "small" at its
    // latest value 3.
    EXPECT_EQ(load(*open_db(file)), (entries{{"halvix-library-v2", big}, {"other", "3"}, {"small", "3"}}));
}

TEST(StateDb, ACheckpointedFileAloneHoldsEverything) {
    temp_folder dir;
    const auto file = dir.path() / "halvix.db";
    auto db = open_db(file);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(db->put("k" + std::to_string(i), std::to_string(i)));
    ASSERT_TRUE(db->flush());
    const auto alone = dir.path() / "copy" / "halvix.db";
    fs::create_directories(alone.parent_path());
    // Only the main file is copied, without the WAL beside it, while the database stays open.
    fs::copy_file(file, alone);
    EXPECT_EQ(load(*open_db(alone)), entries{}) << "the WAL held it all before the checkpoint";
    // The first copy must go completely. copy_file fails when the target exists, and files that
    // SQLite left beside the old copy could be taken for part of the new one.
    fs::remove_all(alone.parent_path());

    ASSERT_TRUE(db->checkpoint());
    fs::create_directories(alone.parent_path());
    fs::copy_file(file, alone);
    // After the checkpoint the same single-file copy holds all 200 rows, although the source was
    // never closed.
    EXPECT_EQ(load(*open_db(alone)).size(), 200u);
}

TEST(StateDb, ANewDatabaseTakesOverEarlierValuesOnce) {
    temp_folder dir;
    const auto file = dir.path() / "s.db";
    int asked = 0;
    // Offers three values of which one is not JSON, and counts its calls. The broken one is left
    // out, so two are reported as taken over.
    auto initial = [&] {
        ++asked;
        return entries{{"halvix-pads-v3", R"({"state":{"activeBank":2},"version":0})"},
                       {"halvix-cleaned-v2", "true"},
                       {"halvix-broken-v1", "{nope"}};
    };
    {
        auto db = open_db(file, taking_over(initial));
        EXPECT_EQ(db->report().taken_over, 2u);
        EXPECT_EQ(load(*db), (entries{{"halvix-cleaned-v2", "true"},
                                      {"halvix-pads-v3", R"({"state":{"activeBank":2},"version":0})"}}));
        db->clear();  // even emptied, the database is not new again
    }
    auto db = open_db(file, taking_over(initial));
    // The second opening finds a database without rows and still does not ask, so being new must
    // not be judged by the table being empty.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(load(*db), entries{});
}

// The webview's own file: an ItemTable whose values are UTF-16 text.
void webview_storage(const fs::path& file, const std::vector<std::pair<std::string, std::u16string>>& items) {
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL)",
                 nullptr, nullptr, nullptr);
    for (const auto& [key, value] : items) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ItemTable VALUES (?1, ?2)", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The length is in bytes and each char16_t takes two, so u"true" is stored as 8 bytes,
        // without a terminator.
        sqlite3_bind_blob(stmt, 2, value.data(), static_cast<int>(value.size() * 2), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}

TEST(LocalStorage, TheProgramsValuesAreReadFromTheWebviewsFiles) {
    temp_folder dir;
    const auto webview = dir.path() / ".webview";
    // The file lies several folders deep while the reader gets only the top folder, so it has to
    // find the database itself.
    webview_storage(webview / "storage" / "a1" / "b2" / "LocalStorage" / "localstorage.sqlite3",
                    {{"halvix-settings-v2", u"{\"state\":{\"theme\":\"é 🎵\"},\"version\":0}"},
                     {"halvix-cleaned-v2", u"true"},
                     {"other-key", u"x"}});
    // Only keys with the given prefix are returned, which leaves out "other-key". The values come
    // back as UTF-8, with the emoji's two UTF-16 units joined into one character.
    const auto values = halvix::state::read_local_storage(webview, "halvix-");
    EXPECT_EQ(values, (entries{{"halvix-cleaned-v2", "true"},
                               {"halvix-settings-v2", "{\"state\":{\"theme\":\"é 🎵\"},\"version\":0}"}}));
    // A folder that does not exist gives no entries and no error, as on a machine where the
    // webview never stored anything.
    EXPECT_EQ(halvix::state::read_local_storage(dir.path() / "missing", "halvix-"), entries{});
}

}  // namespace
