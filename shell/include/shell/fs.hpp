#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <system_error>
#include <utility>

#include "shell/ipc.hpp"

// Files as the shell and its app read them: one owner of a descriptor, one way to read a whole file, and
// the operating system's error text.
namespace shell {

// Owns an open file descriptor and closes it.
class unique_fd {
  public:
    unique_fd() = default;
    explicit unique_fd(int fd) noexcept : m_fd(fd) {}
    ~unique_fd() { reset(); }
    unique_fd(unique_fd&& other) noexcept : m_fd(other.release()) {}
    unique_fd& operator=(unique_fd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;

    int get() const noexcept { return m_fd; }
    explicit operator bool() const noexcept { return m_fd >= 0; }
    // Gives the descriptor up without closing it.
    int release() noexcept { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) noexcept;

  private:
    int m_fd = -1;
};

// The operating system's description of an error, as the page sees it:
// "No such file or directory (os error 2)".
std::string os_error_text(int errnum);
std::string os_error_text(const std::error_code& ec);

// Why a file could not be opened or read.
struct file_error {
    int errnum = 0;            // the system's error: EISDIR for a folder, EINVAL for the refusals below
    bool not_regular = false;  // a FIFO, device or socket, refused before it was opened
};

// A regular file open for reading, and its size when it was opened.
struct regular_file {
    unique_fd fd;
    std::uint64_t size = 0;
};

// Opens `path` (links followed) for reading when it names a regular file. Anything else is refused before
// it is opened, so neither a FIFO without a writer nor an endless device such as /dev/zero can stall the
// caller. A path with a NUL byte in it names no file (EINVAL).
std::expected<regular_file, file_error> open_regular_file(const std::string& path);

// Reads from the descriptor's offset to its end. `size_hint` is the expected length (0 when unknown); the
// read goes on past it, since files in /proc report size 0 and others may grow. Errors: the system's error
// number, ENOMEM when the content does not fit in memory.
std::expected<bytes, int> read_to_end(int fd, std::size_t size_hint);

// The whole content of the regular file at `path`, in one piece.
std::expected<bytes, file_error> read_regular_file(const std::string& path);

}  // namespace shell
