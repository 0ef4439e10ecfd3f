#include "lib/os_error.hpp"

#include <cstring>

namespace halvix {

namespace {

// strerror_r comes in two flavours; each overload picks the text out of its own.
[[maybe_unused]] const char* pick(int rc, const char* buffer) {
    return rc == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* pick(const char* text, const char*) {
    return text;
}

}  // namespace

std::string os_error_text(int errnum) {
    char buffer[256] = {};
    const char* text = pick(strerror_r(errnum, buffer, sizeof buffer), buffer);
    std::string description = text && *text ? text : "Unknown error " + std::to_string(errnum);
    return description + " (os error " + std::to_string(errnum) + ")";
}

std::string os_error_text(const std::error_code& ec) {
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return os_error_text(ec.value());
    return ec.message();
}

}  // namespace halvix
