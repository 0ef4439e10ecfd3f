/*
 * Takes the machine's physical memory in whole MiB as the limit, kept between 3072 and the largest
 * 32-bit value. The form without arguments computes the bytes from sysconf's page count and page
 * size.
 */
#include "web_memory.hpp"

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace shell::detail {

namespace {
constexpr std::uint32_t webkit_default_mib = 3072;
}

std::uint32_t web_memory_limit_mib(std::uint64_t physical_bytes) {
    const std::uint64_t mib = physical_bytes / (1024 * 1024);
    // 8 GiB gives 8192; 2 GiB gives 2048, which is raised to 3072.
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(mib, webkit_default_mib, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t web_memory_limit_mib() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    // Unknown: WebKit's default.
    if (pages <= 0 || page_size <= 0) return webkit_default_mib;
    return web_memory_limit_mib(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size));
}

}  // namespace shell::detail
