/*
 * Derives an instance name from the data folder and takes an exclusive lock on that folder. The
 * lock lasts as long as the returned descriptor stays open, so the caller has to keep it while it
 * uses the data.
 */
#include "instance.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>

#include <cerrno>
#include <memory>
#include <thread>

namespace shell::detail {

std::string instance_id(const std::string& identifier, const std::filesystem::path& data_dir) {
    std::error_code ec;
    // Resolving links and dots gives different spellings of one folder the same digest, and so the
    // same name.
    auto folder = std::filesystem::weakly_canonical(data_dir, ec);
    if (ec) folder = data_dir;
    std::unique_ptr<char, decltype(&g_free)> digest(
        g_compute_checksum_for_string(G_CHECKSUM_SHA256, folder.c_str(), -1), &g_free);
    // An element of a bus name may not start with a digit.
    return identifier + ".d" + std::string(digest.get(), 16);
}

std::expected<unique_fd, lock_failure> lock_data_folder(const std::filesystem::path& data_dir,
                                                        std::chrono::milliseconds wait) {
    std::error_code ec;
    // An error here is not checked, since the open below then fails and reports it.
    std::filesystem::create_directories(data_dir, ec);
    const auto file = data_dir / ".lock";
    unique_fd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fd)
        return std::unexpected(
            lock_failure{false, "cannot open " + file.string() + ": " + os_error_text(errno)});
    const auto until = std::chrono::steady_clock::now() + wait;
    // Polls without blocking so the deadline can be honoured. With a wait of 0 a held lock fails
    // after the first try; held is true only in that timeout case.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK)
            return std::unexpected(
                lock_failure{false, "cannot lock " + file.string() + ": " + os_error_text(errno)});
        if (std::chrono::steady_clock::now() >= until)
            return std::unexpected(lock_failure{true, "another copy is running on " + data_dir.string()});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fd;
}

}  // namespace shell::detail
