// How the stored state's file is opened: what is moved aside, and what must never be.
#include "state/state_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../commands/command_fixture.hpp"

namespace {

using halvix::testing::read_file;
using halvix::testing::temp_folder;
using halvix::testing::write_file;
namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A damaged file's WAL goes with it: left behind, it would be read into the new database.
TEST(StateFile, ADamagedFileIsSetAsideWithItsCompanionsAndNothingIsOverwritten) {
    struct layout {
        const char* what;
        std::vector<std::string> companions;
    };
    const layout cases[] = {
        {"the file alone", {}},
        {"with its WAL", {"-wal"}},
        {"with its WAL and shared memory", {"-wal", "-shm"}},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        const auto file = dir.path() / "halvix.db";
        std::vector<fs::path> earlier;
        for (int round = 0; round < 2; ++round) {  // a second damaged file gets a name of its own
            write_file(file, "database " + std::to_string(round));
            for (const auto& extra : c.companions)
                write_file(fs::path(file) += extra, extra + std::to_string(round));
            auto aside = halvix::state::set_aside_file(file);
            ASSERT_TRUE(aside) << c.what << ": " << aside.error();
            EXPECT_EQ(aside->parent_path(), dir.path()) << c.what;
            EXPECT_EQ(aside->filename().string().rfind("halvix.db.damaged-", 0), 0u) << c.what;
            EXPECT_EQ(read_file(*aside), "database " + std::to_string(round)) << c.what;
            for (const auto& extra : c.companions)
                EXPECT_EQ(read_file(fs::path(*aside) += extra), extra + std::to_string(round)) << c.what;
            earlier.push_back(*aside);
        }
        EXPECT_NE(earlier[0], earlier[1]) << c.what;
        EXPECT_EQ(read_file(earlier[0]), "database 0") << c.what;
        EXPECT_EQ(names_in(dir.path()).size(), 2 * (1 + c.companions.size()))
            << c.what << ": none left behind";
    }
}

// Another copy of the program writing its state: that file is not damaged and must stay where it is.
TEST(StateFile, AFileAnotherConnectionHoldsLockedIsAnErrorNotSetAside) {
    temp_folder dir;
    const auto file = dir.path() / "halvix.db";
    auto other = halvix::state::sqlite::open(file);
    ASSERT_TRUE(other) << other.error();
    ASSERT_TRUE(halvix::state::sqlite::exec(other->get(),
                                            "CREATE TABLE state (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                            "INSERT INTO state VALUES ('k', '1'); BEGIN EXCLUSIVE"));
    const auto before = names_in(dir.path());

    auto opened = halvix::state::open_state_file(file, {});  // waits out the busy timeout
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("cannot be opened"), std::string::npos) << opened.error();
    EXPECT_EQ(names_in(dir.path()), before);

    other->reset();  // its transaction ends with it
    opened = halvix::state::open_state_file(file, {});
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_FALSE(opened->report.set_aside);
    EXPECT_FALSE(opened->report.created);
}

}  // namespace
