// The page's stored state as the shell's module "state" answers it: what a start finds damaged is named
// once, and the end leaves a database file that holds everything by itself.
#include "state/state_plugin.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <string>

#include "../commands/command_fixture.hpp"
#include "state/state_db.hpp"

namespace {

using halvix::testing::read_file;
using halvix::testing::temp_folder;
namespace fs = std::filesystem;
using json = nlohmann::json;

// Drives the plugin through its command interface against a fake host rooted in a temporary
// folder, and opens SQLite directly to plant damage or check what was stored. A test builds the
// host, prepares the database file if its case needs one, runs init and then sends commands. The
// host runs posted and worker functions inline, so work handed to it is finished before the
// handing call returns. The tests find the database under .state in the host's data folder.
class fake_host final : public shell::plugin_host {
  public:
    explicit fake_host(const fs::path& root) {
        m_app.identifier = "com.corvane.halvix";
        m_app.data_dir = root / "data";
        m_app.webview_data_dir = root / "data" / ".webview";
    }
    const shell::app_handle& app() const override { return m_app; }
    const shell::app_context& context() const override { return m_context; }
    void post_to_main(std::function<void()> fn) override { fn(); }
    void run_on_worker(std::function<void()> fn) override { fn(); }
    void* native_window(std::string_view) override { return nullptr; }
    const fs::path& executable_path() const override { return m_exe; }
    const std::vector<std::string>& arguments() const override { return m_args; }
    std::vector<std::string> hand_over_instance() override { return {}; }
    shell::result<void> emit(std::string_view, const nlohmann::json&) override { return {}; }

  private:
    shell::app_handle m_app;
    shell::app_context m_context;
    fs::path m_exe;
    std::vector<std::string> m_args;
};

// Turns the callback answer into a return value. The callback holds the promise by reference, so
// the wait on the future also keeps that promise alive until the answer is in; a command that
// never answers hangs the test.
shell::invoke_response call(shell::plugin& plugin, std::string_view command, shell::invoke_call c = {}) {
    std::promise<shell::invoke_response> answer;
    plugin.invoke(command, std::move(c), [&](shell::invoke_response r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
}

// A write as the page sends it: the keys, and each value's bytes beside the JSON.
shell::invoke_call write_call(const std::vector<std::pair<std::string, std::string>>& values) {
    shell::invoke_call c;
    json keys = json::array();
    for (std::size_t i = 0; i < values.size(); ++i) {
        keys.push_back(values[i].first);
        // Offset and length into the shared body: for the values "abc" and "de", v0 carries [0,3]
        // and v1 carries [3,2]. The offset is the body's size before the append, so this must come
        // before the insert.
        c.args["v" + std::to_string(i)] = {{"__shell_bytes__", {c.body.size(), values[i].second.size()}}};
        c.body.insert(c.body.end(), values[i].second.begin(), values[i].second.end());
    }
    c.args["keys"] = keys;
    return c;
}

// Opened read-only and without the create flag, so a missing file fails the expectation instead of
// becoming a new database. A missing key reads as an empty string, so callers compare with
// non-empty values.
std::string stored_value(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM state WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out =
        sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
    // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

TEST(StatePlugin, AtTheEndTheDatabaseFileAloneHoldsEveryValueWritten) {
    temp_folder dir;
    fake_host host(dir.path());
    auto plugin = halvix::state::state_plugin();
    ASSERT_TRUE(plugin->init(host, nullptr));
    const std::string pads = R"({"state":{"activeBank":1},"version":0})";
    ASSERT_EQ(
        call(*plugin, "write", write_call({{"halvix-pads-v3", pads}, {"halvix-cleaned-v2", "true"}})).type,
        shell::invoke_response::kind::json);
    // The plugin stays alive through the copy, so before_exit alone must bring the values into the
    // main file. Anything still in a WAL would be absent from the copy.
    plugin->before_exit();

    // A backup or a move takes the one file.
    const auto db_file = host.app().data_dir / ".state" / "halvix.db";
    const auto alone = dir.path() / "elsewhere" / "halvix.db";
    fs::create_directories(alone.parent_path());
    fs::copy_file(db_file, alone);
    EXPECT_EQ(stored_value(alone, "halvix-pads-v3"), pads);
    EXPECT_EQ(stored_value(alone, "halvix-cleaned-v2"), "true");
}

TEST(StatePlugin, TheFirstLoadNamesWhatWasSetAsideAndTheNextOnesDoNot) {
    temp_folder dir;
    fake_host host(dir.path());
    const auto db_file = host.app().data_dir / ".state" / "halvix.db";
    {
        // Leaves a database with its state table for the insert below, and the scope closes this
        // connection before the plugin opens the file.
        auto db = halvix::state::state_db::open(db_file);
        ASSERT_TRUE(db);
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_file.c_str(), &db), SQLITE_OK);
        // Written straight into the table: the text is broken JSON, its array never closed, while
        // the database around it stays sound.
        sqlite3_exec(db, R"(INSERT INTO state VALUES ('halvix-library-v2', '{"state":{"tracks":[}'))",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto plugin = halvix::state::state_plugin();
    ASSERT_TRUE(plugin->init(host, nullptr));
    auto first = json::parse(call(*plugin, "load").text);
    EXPECT_EQ(first["entries"], json::object());
    // One bad value is reported under setAside; the notice is for the whole file, as the empty
    // file test shows.
    EXPECT_TRUE(first["notice"].is_null());
    EXPECT_TRUE(first["failing"].is_null());
    ASSERT_EQ(first["setAside"].size(), 1u);
    EXPECT_EQ(first["setAside"][0]["key"], "halvix-library-v2");
    EXPECT_EQ(read_file(first["setAside"][0]["file"].get<std::string>()), R"({"state":{"tracks":[})");
    EXPECT_EQ(json::parse(call(*plugin, "load").text)["setAside"], json::array());

    // The page's own request for a value of a shape it cannot use.
    ASSERT_EQ(call(*plugin, "write", write_call({{"halvix-layout-v2", R"({"state":1,"version":0})"}})).type,
              shell::invoke_response::kind::json);
    shell::invoke_call request;
    // This value is valid JSON and was stored normally, so only the request by key moves it out.
    // The answer is a JSON string holding the path of the kept copy.
    request.args = {{"key", "halvix-layout-v2"}};
    auto kept = call(*plugin, "set_aside", request);
    ASSERT_EQ(kept.type, shell::invoke_response::kind::json) << kept.text;
    EXPECT_EQ(read_file(json::parse(kept.text).get<std::string>()), R"({"state":1,"version":0})");
}

TEST(StatePlugin, AnEmptyDatabaseFileIsSetAsideAndNamed) {
    temp_folder dir;
    fake_host host(dir.path());
    const auto db_file = host.app().data_dir / ".state" / "halvix.db";
    fs::create_directories(db_file.parent_path());
    // SQLite takes a zero-length file for a valid new database, so opening it would raise no error
    // to notice.
    halvix::testing::write_file(db_file, "");
    auto plugin = halvix::state::state_plugin();
    ASSERT_TRUE(plugin->init(host, nullptr));
    auto answer = json::parse(call(*plugin, "load").text);
    EXPECT_EQ(answer["notice"]["title"], "The stored state could not be read");
    const auto lines = answer["notice"]["lines"].dump();
    EXPECT_NE(lines.find("The file was empty."), std::string::npos) << lines;
    // Only the start of the name is compared, since what follows the prefix is not fixed here.
    EXPECT_NE(lines.find((db_file.string() + ".damaged-")), std::string::npos) << lines;
    EXPECT_TRUE(fs::exists(db_file));
    EXPECT_GT(fs::file_size(db_file), 0u);  // a new database in its place
}

}  // namespace
