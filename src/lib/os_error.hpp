#pragma once
#include <string>
#include <system_error>

namespace halvix {

// The operating system's description of an error, as the page sees it:
// "No such file or directory (os error 2)".
std::string os_error_text(int errnum);
std::string os_error_text(const std::error_code& ec);

}  // namespace halvix
