/*
 * Exercises install_file and folder_writable on real folders, each test in a temporary folder of
 * its own. The install tests look at the result and also count what is left in the folder, because
 * the update is first written beside the program. The writability test takes one of two routes,
 * mode bits for an ordinary user and a read-only mount for root.
 */
#include "plugins/updater/install.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_folder.hpp"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty text, so a missing file shows up as a failed
// comparison and not as an exception.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(const fs::path& p, const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the content is written out
    // before the next step looks at the file.
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(install, replaces_the_program_with_an_executable_copy_of_the_package) {
    test_support::temp_folder dir("install-test");
    auto target = dir / "app";
    write(target, "old program");
    // Without an execute bit on the old program, the 0755 checked below cannot have been carried
    // over from it.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    auto package = bytes_of("#!/bin/sh\necho new\n");

    auto r = shell::updater::install_file(target, package);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(read(target), "#!/bin/sh\necho new\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one of
    // those would fail the check too.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(install, a_failed_install_leaves_the_program_and_no_temporary_file) {
    test_support::temp_folder dir("install-test");
    // A folder where the program should be cannot be renamed over: the install fails at its last step.
    auto target = dir / "app";
    // The inner folder shows afterwards that the failed install did not clear away what stood at
    // the target.
    fs::create_directories(target / "inside");
    auto r = shell::updater::install_file(target, bytes_of("new"));
    ASSERT_FALSE(r);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(r.error().rfind("could not replace the program with the update: ", 0), 0u) << r.error();
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // With no parent folder the install fails earlier, while writing the new file, and says so
    // with a different text.
    auto missing = shell::updater::install_file(dir / "no-such-folder" / "app", bytes_of("new"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("could not write the update beside the program: ", 0), 0u)
        << missing.error();
}

// folder_writable as it answers where `dir` cannot be written: root writes through any mode, so for root
// the folder is mounted read-only in a mount namespace of a child process of its own.
bool writable_when_read_only(const fs::path& dir) {
    if (::geteuid() != 0) {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        bool answer = shell::updater::folder_writable(dir);
        // Full rights come back before returning, since the caller goes on using the folder.
        fs::permissions(dir, fs::perms::owner_all);
        return answer;
    }
    pid_t child = ::fork();
    if (child == 0) {
        // The order matters: the child takes its own mount namespace, marks every mount private so
        // that nothing spreads back to the parent, then binds the folder onto itself, because only
        // a mount point can be remounted read-only.
        bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                       ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        ::_exit(!mounted ? 2 : shell::updater::folder_writable(dir) ? 1 : 0);
    }
    // The child answers through its exit code: 0 for not writable, 1 for writable, 2 when a mount
    // step failed. It leaves with _exit so that the exit handlers copied from the parent do not
    // run twice.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
        ADD_FAILURE() << "could not mount " << dir << " read-only";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(install, only_a_folder_this_user_can_write_takes_an_update) {
    test_support::temp_folder dir("install-test");
    EXPECT_TRUE(shell::updater::folder_writable(dir.path()));
    EXPECT_FALSE(writable_when_read_only(dir.path()));
    EXPECT_FALSE(shell::updater::folder_writable(dir.path() / "no-such-folder"));
}

}  // namespace
