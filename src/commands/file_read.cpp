#include "commands/file_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

#include "lib/os_error.hpp"
#include "core/utf8.hpp"

namespace halvix::commands {

namespace {

class fd_guard {
  public:
    explicit fd_guard(int fd) : m_fd(fd) {}
    ~fd_guard() {
        if (m_fd >= 0) ::close(m_fd);
    }
    fd_guard(const fd_guard&) = delete;
    fd_guard& operator=(const fd_guard&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// What reading a non-regular file reports: a folder is the system's own EISDIR; a FIFO, device or
// socket has no read-whole-file meaning, so it is refused as an invalid argument.
int refusal_for(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

}  // namespace

shell::result<shell::bytes> read_regular_file(const std::string& path) {
    if (path.find('\0') != std::string::npos) return shell::fail(os_error_text(EINVAL));

    // Look before opening: opening a device can itself have effects, and a FIFO blocks in open().
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return shell::fail(os_error_text(errno));
    if (!S_ISREG(before.st_mode)) return shell::fail(os_error_text(refusal_for(before.st_mode)));

    // O_NONBLOCK keeps open() from waiting should the path be swapped for a FIFO in between.
    fd_guard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return shell::fail(os_error_text(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return shell::fail(os_error_text(errno));
    if (!S_ISREG(st.st_mode)) return shell::fail(os_error_text(refusal_for(st.st_mode)));

    try {
        shell::bytes data;
        std::size_t used = 0;
        // Sized from the file, but read to its end: files in /proc report size 0, others may grow.
        data.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 4096);
        for (;;) {
            if (used == data.size()) {
                // Full as sized: only grow when the file really holds more.
                std::uint8_t probe[4096];
                ssize_t got = ::read(fd.get(), probe, sizeof probe);
                if (got < 0) {
                    if (errno == EINTR) continue;
                    return shell::fail(os_error_text(errno));
                }
                if (got == 0) break;
                data.resize(data.size() * 2);
                std::copy(probe, probe + got, data.begin() + static_cast<std::ptrdiff_t>(used));
                used += static_cast<std::size_t>(got);
                continue;
            }
            ssize_t got = ::read(fd.get(), data.data() + used, data.size() - used);
            if (got < 0) {
                if (errno == EINTR) continue;
                return shell::fail(os_error_text(errno));
            }
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
        }
        data.resize(used);
        return data;
    } catch (const std::bad_alloc&) {
        return shell::fail(os_error_text(ENOMEM));
    } catch (const std::length_error&) {
        return shell::fail(os_error_text(ENOMEM));
    }
}

shell::result<shell::bytes> read_audio_file(const std::string& path) {
    return read_regular_file(path);
}

shell::result<std::string> read_text_file(const std::string& path) {
    auto data = read_regular_file(path);
    if (!data) return shell::fail(data.error());
    std::string text(data->begin(), data->end());
    if (!core::is_valid_utf8(text)) return shell::fail("stream did not contain valid UTF-8");
    return text;
}

}  // namespace halvix::commands
