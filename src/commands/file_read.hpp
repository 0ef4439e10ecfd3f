#pragma once
#include <string>

#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace halvix::commands {

// The whole content of the regular file at `path`, read in one piece. Anything else (a folder,
// a FIFO, a device, a socket) is refused before it is read, so neither a pipe with no writer nor
// an endless device such as /dev/zero can stall the command worker or exhaust memory.
// Errors are the operating system's text: "No such file or directory (os error 2)".
shell::result<shell::bytes> read_regular_file(const std::string& path);

// The file's bytes, unchanged; the path is used as given.
shell::result<shell::bytes> read_audio_file(const std::string& path);

// The file's content as text: "stream did not contain valid UTF-8" when it is not UTF-8.
shell::result<std::string> read_text_file(const std::string& path);

}  // namespace halvix::commands
