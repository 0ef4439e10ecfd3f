#pragma once
#include <cstdint>
#include <string>

#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace halvix::commands {

// The whole content of the regular file at `path`, read in one piece. Anything else (a folder,
// a FIFO, a device, a socket) is refused before it is read, so neither a pipe with no writer nor
// an endless device such as /dev/zero can stall the command worker or exhaust memory.
// Errors are the operating system's text: "No such file or directory (os error 2)".
shell::result<shell::bytes> read_regular_file(const std::string& path);

// Larger audio files are refused: a scene from anyone can name any path, and the whole file would sit in
// memory twice over on its way to the page.
inline constexpr std::uint64_t k_audio_file_limit = std::uint64_t{2} << 30;  // 2 GiB

// The file's bytes, unchanged; the path is used as given. Over k_audio_file_limit: "The file is larger than
// 2 GiB (<n> bytes); audio files that large are not read".
shell::result<shell::bytes> read_audio_file(const std::string& path);

// The size in bytes of the regular file at `path`, refused as read_audio_file refuses it.
shell::result<std::uint64_t> audio_file_size(const std::string& path);

// The most one range read answers: a long track crosses into the page in many small answers, since one
// large answer holds the page's thread while it arrives.
inline constexpr std::uint64_t k_audio_range_limit = std::uint64_t{16} << 20;  // 16 MiB

// Up to `length` bytes (at most k_audio_range_limit) of the file from `offset`; fewer at its end, none
// past it.
shell::result<shell::bytes> read_audio_file_range(const std::string& path, std::uint64_t offset,
                                                  std::uint64_t length);

// The file's content as text: "stream did not contain valid UTF-8" when it is not UTF-8.
shell::result<std::string> read_text_file(const std::string& path);

}  // namespace halvix::commands
