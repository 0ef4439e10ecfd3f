#pragma once
#include <gio/gio.h>

#include <cstdint>

namespace shell::detail {

// A stream that gives at most `length` bytes of `base` from where it stands, then ends. Takes a
// reference to `base`; closing it closes `base`.
GInputStream* bounded_stream_new(GInputStream* base, std::uint64_t length);

}  // namespace shell::detail
