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
