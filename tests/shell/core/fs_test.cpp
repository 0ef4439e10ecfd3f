// Reading whole files as shell and app do: regular files only, the system's errors as the page sees them.
#include "shell/fs.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "temp_folder.hpp"

namespace {

using test_support::temp_folder;

TEST(read_regular_file, answers_the_whole_file_or_why_not) {
    temp_folder dir("fs-test");
    // The length is given because the content holds a zero byte; writing it as a C string would
    // stop after the first byte.
    std::ofstream(dir / "three.bin", std::ios::binary).write("\x01\x00\xff", 3);
    std::ofstream(dir / "empty.bin");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer: opening it would block

    // A row with errnum 0 is expected to read; otherwise errnum and not_regular are what the error
    // must carry. A folder has its own error, EISDIR, without the not_regular mark, while a FIFO
    // and a device give EINVAL with it. The last path has a NUL inside: handed to a system call as
    // it is, it would be cut there and name three.bin, so it must be refused.
    struct row {
        std::string path;
        std::string content;  // when it reads
        int errnum = 0;       // else
        bool not_regular = false;
    } rows[] = {
        {(dir / "three.bin").string(), std::string("\x01\x00\xff", 3)},
        {(dir / "empty.bin").string(), ""},
        {(dir / "missing").string(), "", ENOENT},
        {(dir / "three.bin/x").string(), "", ENOTDIR},
        {(dir / "folder").string(), "", EISDIR},
        {(dir / "fifo").string(), "", EINVAL, true},
        {"/dev/zero", "", EINVAL, true},
        {(dir / "three.bin").string() + std::string(1, '\0') + "x", "", EINVAL},
    };
    for (const auto& r : rows) {
        auto got = shell::read_regular_file(r.path);
        if (r.errnum == 0) {
            ASSERT_TRUE(got) << r.path << ": " << got.error().errnum;
            // Building the string from the iterators keeps zero bytes in the comparison.
            EXPECT_EQ(std::string(got->begin(), got->end()), r.content) << r.path;
        } else {
            ASSERT_FALSE(got) << r.path;
            EXPECT_EQ(got.error().errnum, r.errnum) << r.path;
            EXPECT_EQ(got.error().not_regular, r.not_regular) << r.path;
        }
    }
}

TEST(read_regular_file, reads_past_a_size_of_zero) {
    auto got = shell::read_regular_file("/proc/self/status");  // reports size 0
    // A reader that trusted the reported size would return nothing here, so reading has to go on
    // until the end of the file.
    ASSERT_TRUE(got);
    EXPECT_NE(std::string(got->begin(), got->end()).find("Name:"), std::string::npos);
}

TEST(os_error_text, is_the_system_description_and_number) {
    // An errno value and a std::error_code give the same form of text. The wording and the numbers
    // 2 and 21 are those of Linux.
    EXPECT_EQ(shell::os_error_text(ENOENT), "No such file or directory (os error 2)");
    EXPECT_EQ(shell::os_error_text(std::make_error_code(std::errc::is_a_directory)),
              "Is a directory (os error 21)");
}

TEST(unique_fd, closes_what_it_owns_once) {
    int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    {
        // Both owners end with this scope. After the move only b holds the descriptor, so the
        // empty a must close nothing.
        shell::unique_fd a(raw);
        shell::unique_fd b = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), raw);
    }
    // The kernel hands out the lowest free descriptor number, so nothing may be opened between the
    // scope's end and this check, or raw could be valid again.
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
