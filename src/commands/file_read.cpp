#include "commands/file_read.hpp"

#include "core/utf8.hpp"
#include "shell/fs.hpp"

namespace halvix::commands {

shell::result<shell::bytes> read_regular_file(const std::string& path) {
    auto data = shell::read_regular_file(path);
    if (!data) return shell::fail(shell::os_error_text(data.error().errnum));
    return std::move(*data);
}

shell::result<shell::bytes> read_audio_file(const std::string& path) {
    auto file = shell::open_regular_file(path);
    if (!file) return shell::fail(shell::os_error_text(file.error().errnum));
    const auto too_large = [](std::uint64_t size) {
        return shell::fail("The file is larger than 2 GiB (" + std::to_string(size) +
                           " bytes); audio files that large are not read");
    };
    if (file->size > k_audio_file_limit) return too_large(file->size);
    auto data = shell::read_to_end(file->fd.get(), static_cast<std::size_t>(file->size));
    if (!data) return shell::fail(shell::os_error_text(data.error()));
    // The file may have grown while it was read.
    if (data->size() > k_audio_file_limit) return too_large(data->size());
    return std::move(*data);
}

shell::result<std::string> read_text_file(const std::string& path) {
    auto data = read_regular_file(path);
    if (!data) return shell::fail(data.error());
    std::string text(data->begin(), data->end());
    if (!core::is_valid_utf8(text)) return shell::fail("stream did not contain valid UTF-8");
    return text;
}

}  // namespace halvix::commands
