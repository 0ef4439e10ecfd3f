#pragma once
#include <string>

namespace halvix::audio {

// The system's description of `err`, as "No such file or directory (os error 2)".
std::string os_error_text(int err);

}  // namespace halvix::audio
