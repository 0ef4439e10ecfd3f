#pragma once
#include <gio/gio.h>

#include <cstdint>

#include "shell/fs.hpp"

namespace shell::platform::gtk {

// A stream of at most `length` bytes of `fd` from where it stands, then its end. The stream owns the
// descriptor; closing it closes the descriptor.
GInputStream* fd_stream_new(unique_fd fd, std::uint64_t length);

}  // namespace shell::platform::gtk
