#include "shell/fs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace shell {

namespace {

// strerror_r comes in two flavours; each overload picks the text out of its own.
[[maybe_unused]] const char* pick(int rc, const char* buffer) {
    return rc == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* pick(const char* text, const char*) {
    return text;
}

// A folder is the system's own EISDIR; a FIFO, device or socket has no read-whole-file meaning.
file_error refusal(mode_t mode) {
    return S_ISDIR(mode) ? file_error{EISDIR, false} : file_error{EINVAL, true};
}

}  // namespace

void unique_fd::reset(int fd) noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

std::string os_error_text(int errnum) {
    char buffer[256] = {};
    const char* text = pick(strerror_r(errnum, buffer, sizeof buffer), buffer);
    std::string description = text && *text ? text : "Unknown error " + std::to_string(errnum);
    return description + " (os error " + std::to_string(errnum) + ")";
}

std::string os_error_text(const std::error_code& ec) {
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return os_error_text(ec.value());
    return ec.message();
}

std::expected<regular_file, file_error> open_regular_file(const std::string& path) {
    if (path.find('\0') != std::string::npos) return std::unexpected(file_error{EINVAL, false});

    // Look before opening: opening a device can itself have effects, and a FIFO blocks in open().
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(file_error{errno, false});
    if (!S_ISREG(st.st_mode)) return std::unexpected(refusal(st.st_mode));

    // O_NONBLOCK keeps open() from waiting should the path be swapped for a FIFO in between.
    unique_fd fd;
    do {
        fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    } while (!fd && errno == EINTR);
    if (!fd) return std::unexpected(file_error{errno, false});
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(file_error{errno, false});
    if (!S_ISREG(st.st_mode)) return std::unexpected(refusal(st.st_mode));
    return regular_file{std::move(fd), static_cast<std::uint64_t>(st.st_size)};
}

std::expected<bytes, int> read_to_end(int fd, std::size_t size_hint) {
    try {
        bytes data;
        std::size_t used = 0;
        data.resize(size_hint > 0 ? size_hint : 4096);
        for (;;) {
            if (used == data.size()) {
                // Full as sized: only grow when the file really holds more.
                std::uint8_t probe[4096];
                ssize_t got = ::read(fd, probe, sizeof probe);
                if (got < 0) {
                    if (errno == EINTR) continue;
                    return std::unexpected(errno);
                }
                if (got == 0) break;
                data.resize(data.size() * 2);
                std::copy(probe, probe + got, data.begin() + static_cast<std::ptrdiff_t>(used));
                used += static_cast<std::size_t>(got);
                continue;
            }
            ssize_t got = ::read(fd, data.data() + used, data.size() - used);
            if (got < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(errno);
            }
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
        }
        data.resize(used);
        return data;
    } catch (const std::bad_alloc&) {
        return std::unexpected(ENOMEM);
    } catch (const std::length_error&) {
        return std::unexpected(ENOMEM);
    }
}

std::expected<bytes, file_error> read_regular_file(const std::string& path) {
    auto file = open_regular_file(path);
    if (!file) return std::unexpected(file.error());
    auto data = read_to_end(file->fd.get(), static_cast<std::size_t>(file->size));
    if (!data) return std::unexpected(file_error{data.error(), false});
    return std::move(*data);
}

}  // namespace shell
