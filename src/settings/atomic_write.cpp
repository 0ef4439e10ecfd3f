/*
 * Puts new content in place of a file through a temporary sibling, in an order that matters:
 * permissions, data, fsync, close, rename, then fsync of the folder. The data must be on disk
 * before the rename, or a crash could leave the target's name on an incomplete file. A failure
 * after the temporary file is created removes it before the error is returned.
 */
#include "settings/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "shell/fs.hpp"

namespace halvix::settings {

namespace {

// With the process id it keeps names apart: process 812 may try .settings.json.812.0.tmp, then
// .settings.json.812.1.tmp.
std::atomic<unsigned> g_counter{0};

shell::result<void> write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return shell::fail(shell::os_error_text(errno));
        }
        // write may take only part of the data: if 4 of 10 bytes go out, the loop continues with
        // the remaining 6.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace

shell::result<void> replace_file(const std::filesystem::path& target_in, std::string_view data) {
    std::filesystem::path target = target_in;
    std::error_code ec;
    // rename would replace the link itself, so the link is resolved first.
    if (std::filesystem::is_symlink(target, ec)) {
        auto real = std::filesystem::weakly_canonical(target, ec);
        if (!ec) target = real;
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";

    // A fresh name that no other writer uses; O_EXCL guarantees it.
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                         std::to_string(g_counter++) + ".tmp");
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return shell::fail(shell::os_error_text(errno));
    }
    if (fd < 0) return shell::fail(shell::os_error_text(EEXIST));

    // The error number comes in by value, so close and unlink cannot change the reason reported.
    auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return shell::fail(shell::os_error_text(err));
    };

    // The replacement keeps the old file's permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    if (auto r = write_all(fd, data); !r) {
        ::close(fd);
        ::unlink(temp.c_str());
        return r;
    }
    if (::fsync(fd) != 0) return abandon(errno);
    int closed = ::close(fd);
    // The number may be reused by another thread once closed, so abandon must not close it again.
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);

    // Make the rename itself durable; a failure here no longer risks the data.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace halvix::settings
