/*
 * Reads files for the commands and turns system error numbers into texts. Audio reads go through
 * open_audio_file, which refuses an oversized file before its contents are read, and then use the
 * descriptor it opened. Text reads build on read_regular_file, which sets no size limit here.
 */
#include "commands/file_read.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/utf8.hpp"
#include "shell/fs.hpp"

namespace halvix::commands {

shell::result<shell::bytes> read_regular_file(const std::string& path) {
    auto data = shell::read_regular_file(path);
    if (!data) return shell::fail(shell::os_error_text(data.error().errnum));
    return std::move(*data);
}

namespace {

// Returns the bare unexpected value, which converts to a result of any type, so functions with
// different results can share it.
std::unexpected<std::string> too_large(std::uint64_t size) {
    return shell::fail("The file is larger than 2 GiB (" + std::to_string(size) +
                       " bytes); audio files that large are not read");
}

shell::result<shell::regular_file> open_audio_file(const std::string& path) {
    auto file = shell::open_regular_file(path);
    if (!file) return shell::fail(shell::os_error_text(file.error().errnum));
    if (file->size > k_audio_file_limit) return too_large(file->size);
    return std::move(*file);
}

}  // namespace

shell::result<shell::bytes> read_audio_file(const std::string& path) {
    auto file = open_audio_file(path);
    if (!file) return shell::fail(file.error());
    auto data = shell::read_to_end(file->fd.get(), static_cast<std::size_t>(file->size));
    if (!data) return shell::fail(shell::os_error_text(data.error()));
    // The file may have grown while it was read.
    if (data->size() > k_audio_file_limit) return too_large(data->size());
    return std::move(*data);
}

// Reads no contents, but the size limit still applies: an oversized file gives the error and not
// its size.
shell::result<std::uint64_t> audio_file_size(const std::string& path) {
    auto file = open_audio_file(path);
    if (!file) return shell::fail(file.error());
    return file->size;
}

// May return fewer bytes than asked, so callers must go by the size of the result. An offset at or
// past the end is an empty success; that check also keeps file->size - offset from wrapping.
shell::result<shell::bytes> read_audio_file_range(const std::string& path, std::uint64_t offset,
                                                  std::uint64_t length) {
    auto file = open_audio_file(path);
    if (!file) return shell::fail(file.error());
    if (offset >= file->size) return shell::bytes{};
    const auto wanted =
        static_cast<std::size_t>(std::min({length, k_audio_range_limit, file->size - offset}));
    shell::bytes data(wanted);
    std::size_t got = 0;
    // pread may deliver less than requested, so the loop goes on from got. An interrupted call is
    // simply repeated.
    while (got < wanted) {
        const auto n =
            ::pread(file->fd.get(), data.data() + got, wanted - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return shell::fail(shell::os_error_text(errno));
        if (n == 0) break;  // the file shrank while it was read
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero-filled tail left when the file ended early.
    data.resize(got);
    return data;
}

// The whole file must be valid UTF-8; a single bad sequence fails the read.
shell::result<std::string> read_text_file(const std::string& path) {
    auto data = read_regular_file(path);
    if (!data) return shell::fail(data.error());
    std::string text(data->begin(), data->end());
    if (!core::is_valid_utf8(text)) return shell::fail("stream did not contain valid UTF-8");
    return text;
}

}  // namespace halvix::commands
