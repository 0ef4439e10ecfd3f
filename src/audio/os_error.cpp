#include "audio/os_error.hpp"

#include <string.h>

namespace halvix::audio {

std::string os_error_text(int err) {
    char buf[256];
    // GNU strerror_r: answers a pointer that may or may not be `buf`.
    const char* text = strerror_r(err, buf, sizeof buf);
    return std::string(text) + " (os error " + std::to_string(err) + ")";
}

}  // namespace halvix::audio
