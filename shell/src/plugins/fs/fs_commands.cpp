#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "../call_args.hpp"
#include "fs_access.hpp"
#include "shell/fs.hpp"

namespace shell::plugins::fs_detail {

namespace {

namespace stdfs = std::filesystem;
using outcome = result<invoke_response>;

std::string os_error(std::string_view what, const stdfs::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}
std::string os_error(std::string_view what, const stdfs::path& path, const std::error_code& ec) {
    return std::string(what) + " " + path.string() + ": " + ec.message();
}

// Regular files only: a FIFO or device picked in a dialog would block this worker for ever, or fill memory,
// and every later file call of the page waits behind it.
result<bytes> read_all(const stdfs::path& path) {
    auto file = open_regular_file(path.string());
    if (!file) {
        const file_error& e = file.error();
        if (e.not_regular) return fail("failed to read " + path.string() + ": not a regular file");
        return fail(os_error(e.errnum == EISDIR ? "failed to read" : "failed to open file", path, e.errnum));
    }
    auto data = read_to_end(file->fd.get(), static_cast<std::size_t>(file->size));
    if (!data) return fail(os_error("failed to read", path, data.error()));
    return std::move(*data);
}

result<void> write_all(const stdfs::path& path, std::span<const std::uint8_t> data,
                       const nlohmann::json& options) {
    int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW;
    if (flag_arg(options, "append"))
        flags |= O_APPEND;
    else
        flags |= O_TRUNC;
    if (flag_arg(options, "createNew"))
        flags |= O_CREAT | O_EXCL;
    else if (flag_arg(options, "create", true))
        flags |= O_CREAT;
    // Regular files only, as for reads: opening a FIFO for writing waits for a reader, and a device picked
    // in a save dialog must not be written over. Looked at before the open, and again after it, non-blocking,
    // should the path have been swapped in between.
    const std::string not_regular = "failed to write " + path.string() + ": not a regular file";
    if (struct stat st{}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return fail(os_error("failed to open file", path, EISDIR));
        return fail(not_regular);
    }
    unique_fd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0644));
    if (!fd) return fail(os_error("failed to open file", path, errno));
    if (struct stat st{}; ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(not_regular);
    std::size_t done = 0;
    while (done < data.size()) {
        auto n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(os_error("failed to write", path, errno));
        done += static_cast<std::size_t>(n);
    }
    return {};
}

double ms_of(const struct timespec& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec / 1000000);
}

outcome stat_of(const stdfs::path& path, bool follow) {
    struct stat st {};
    int rc = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) return fail(os_error("failed to get information about", path, errno));
    nlohmann::json out = {
        {"isFile", S_ISREG(st.st_mode)},
        {"isDirectory", S_ISDIR(st.st_mode)},
        {"isSymlink", S_ISLNK(st.st_mode)},
        {"size", static_cast<std::uint64_t>(st.st_size)},
        {"mtime", ms_of(st.st_mtim)},
        {"atime", ms_of(st.st_atim)},
        {"birthtime", nullptr},
        {"readonly", (st.st_mode & S_IWUSR) == 0},
        {"fileAttributes", nullptr},
        {"dev", static_cast<std::uint64_t>(st.st_dev)},
        {"ino", static_cast<std::uint64_t>(st.st_ino)},
        {"mode", static_cast<std::uint32_t>(st.st_mode)},
        {"nlink", static_cast<std::uint64_t>(st.st_nlink)},
        {"uid", static_cast<std::uint32_t>(st.st_uid)},
        {"gid", static_cast<std::uint32_t>(st.st_gid)},
        {"rdev", static_cast<std::uint64_t>(st.st_rdev)},
        {"blksize", static_cast<std::uint64_t>(st.st_blksize)},
        {"blocks", static_cast<std::uint64_t>(st.st_blocks)},
    };
    return json_reply(out);
}

outcome cmd_read_file(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    auto data = read_all(*path);
    if (!data) return fail(data.error());
    return invoke_response::raw(std::move(*data));
}

outcome cmd_read_text_file(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    auto data = read_all(*path);
    if (!data) return fail(data.error());
    return json_reply(std::string(data->begin(), data->end()));
}

outcome cmd_write_file(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    auto data = call.attachment("data");
    if (!data) return fail(invalid_arg("data", fs.command(), data.error()));
    if (auto r = write_all(*path, *data, object_arg(call, "options")); !r) return fail(r.error());
    return null_reply();
}

outcome cmd_write_text_file(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    auto text = string_arg(call, "data", fs.command());
    if (!text) return fail(text.error());
    std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
    if (auto r = write_all(*path, data, object_arg(call, "options")); !r) return fail(r.error());
    return null_reply();
}

outcome cmd_exists(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    std::error_code ec;
    return json_reply(stdfs::exists(*path, ec));
}

outcome cmd_mkdir(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    std::error_code ec;
    if (flag_arg(object_arg(call, "options"), "recursive")) {
        stdfs::create_directories(*path, ec);
        if (!ec && !stdfs::is_directory(*path, ec)) ec = std::make_error_code(std::errc::file_exists);
    } else if (!stdfs::create_directory(*path, ec) && !ec) {
        ec = std::make_error_code(std::errc::file_exists);
    }
    if (ec) return fail(os_error("failed to create directory", *path, ec));
    return null_reply();
}

outcome cmd_read_dir(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    std::error_code ec;
    stdfs::directory_iterator it(*path, ec);
    if (ec) return fail(os_error("failed to read directory", *path, ec));
    nlohmann::json out = nlohmann::json::array();
    for (; it != stdfs::directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        bool link = it->is_symlink(ignored);
        out.push_back({{"name", it->path().filename().string()},
                       {"isDirectory", !link && it->is_directory(ignored)},
                       {"isFile", !link && it->is_regular_file(ignored)},
                       {"isSymlink", link}});
    }
    if (ec) return fail(os_error("failed to read directory", *path, ec));
    return json_reply(out);
}

outcome cmd_stat(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    return stat_of(*path, true);
}

outcome cmd_lstat(const access& fs, const invoke_call& call) {
    auto path = fs.entry(call, "path");
    if (!path) return fail(path.error());
    return stat_of(*path, false);
}

outcome cmd_remove(const access& fs, const invoke_call& call) {
    auto path = fs.entry(call, "path");
    if (!path) return fail(path.error());
    std::error_code ec;
    if (flag_arg(object_arg(call, "options"), "recursive")) {
        if (stdfs::remove_all(*path, ec) == 0 && !ec)
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
    } else if (!stdfs::remove(*path, ec) && !ec) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (ec) return fail(os_error("failed to remove", *path, ec));
    return null_reply();
}

outcome cmd_rename(const access& fs, const invoke_call& call) {
    auto from = fs.entry(call, "oldPath");
    if (!from) return fail(from.error());
    auto to = fs.entry(call, "newPath");
    if (!to) return fail(to.error());
    std::error_code ec;
    stdfs::rename(*from, *to, ec);
    if (ec) return fail(os_error("failed to rename", *from, ec));
    return null_reply();
}

outcome cmd_copy_file(const access& fs, const invoke_call& call) {
    auto from = fs.path(call, "fromPath");
    if (!from) return fail(from.error());
    auto to = fs.path(call, "toPath");
    if (!to) return fail(to.error());
    std::error_code ec;
    stdfs::copy_file(*from, *to, stdfs::copy_options::overwrite_existing, ec);
    if (ec) return fail(os_error("failed to copy", *from, ec));
    return null_reply();
}

outcome cmd_truncate(const access& fs, const invoke_call& call) {
    auto path = fs.path(call, "path");
    if (!path) return fail(path.error());
    std::uintmax_t length = 0;
    if (auto it = call.args.find("len"); it != call.args.end() && !it->is_null()) {
        if (!it->is_number_unsigned())
            return fail(invalid_arg("len", fs.command(), "expected a length in bytes"));
        length = it->get<std::uintmax_t>();
    }
    std::error_code ec;
    stdfs::resize_file(*path, length, ec);
    if (ec) return fail(os_error("failed to truncate", *path, ec));
    return null_reply();
}

}  // namespace

std::optional<outcome> run_command(const access& fs, const invoke_call& call) {
    using handler = outcome (*)(const access&, const invoke_call&);
    static const std::map<std::string, handler, std::less<>> commands = {
        {"read_file", cmd_read_file},   {"read_text_file", cmd_read_text_file},
        {"write_file", cmd_write_file}, {"write_text_file", cmd_write_text_file},
        {"exists", cmd_exists},         {"mkdir", cmd_mkdir},
        {"read_dir", cmd_read_dir},     {"stat", cmd_stat},
        {"lstat", cmd_lstat},           {"remove", cmd_remove},
        {"rename", cmd_rename},         {"copy_file", cmd_copy_file},
        {"truncate", cmd_truncate},
    };
    auto it = commands.find(fs.command());
    if (it == commands.end()) return std::nullopt;
    return it->second(fs, call);
}

}  // namespace shell::plugins::fs_detail
