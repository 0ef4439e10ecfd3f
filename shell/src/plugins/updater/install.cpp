/*
 * Swaps a program file for new contents through a temporary file in the same folder. The bytes are
 * written, made executable, synced and closed before the rename, so the target's name never leads
 * to a half-written file. A temp_file guard cleans up on each early return.
 */
#include "install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "shell/fs.hpp"

namespace shell::updater {

namespace {

// Closes and deletes on destruction unless told otherwise. fd -1 means nothing to close, and an
// empty path means nothing to delete.
struct temp_file {
    std::string path;
    int fd = -1;
    bool keep = false;
    ~temp_file() {
        if (fd >= 0) ::close(fd);
        if (!keep && !path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

bool folder_writable(const std::filesystem::path& dir) {
    // An empty folder comes from a bare file name and means the working directory. Creating
    // entries takes both write and search permission.
    const auto folder = dir.empty() ? std::filesystem::path(".") : dir;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

result<void> install_file(const std::filesystem::path& target, std::span<const std::uint8_t> data) {
    if (target.empty() || !target.has_filename()) return fail("the program's location is unknown");
    const auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    temp_file temp;
    // It must be the same folder because rename cannot cross file systems. "/opt/app" gives
    // "/opt/.app.update-" plus six characters chosen by mkostemp.
    std::string pattern = (dir / ("." + target.filename().string() + ".update-XXXXXX")).string();
    // mkostemp writes the final name into its argument, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    temp.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (temp.fd < 0) return fail("could not write the update beside the program: " + os_error_text(errno));
    temp.path = name.data();

    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(temp.fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so EIO stands in for it.
        if (n <= 0)
            return fail("could not write the update beside the program: " +
                        os_error_text(n < 0 ? errno : EIO));
        written += static_cast<std::size_t>(n);
    }
    // mkostemp creates the file readable and writable by its owner alone, so it could not be run
    // without this.
    if (::fchmod(temp.fd, 0755) != 0)
        return fail("could not make the update executable: " + os_error_text(errno));
    if (::fsync(temp.fd) != 0) return fail("could not write the update to disk: " + os_error_text(errno));
    int fd = temp.fd;
    // Given up before close, so that the guard does not close the same number again, even when
    // close fails.
    temp.fd = -1;
    if (::close(fd) != 0) return fail("could not write the update to disk: " + os_error_text(errno));

    if (::rename(temp.path.c_str(), target.c_str()) != 0)
        return fail("could not replace the program with the update: " + os_error_text(errno));
    // The temporary name is gone after the rename, so the guard has nothing left to delete.
    temp.keep = true;
    // The rename itself reaches the disk with the folder's entry.
    if (int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return {};
}

}  // namespace shell::updater
