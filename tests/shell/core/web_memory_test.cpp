// The web process's memory limit follows the machine's memory, never below WebKit's own default.
#include "core/web_memory.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>

namespace {

using shell::detail::web_memory_limit_mib;

constexpr std::uint64_t mib = 1024 * 1024;

TEST(web_memory, the_machines_memory_and_never_less_than_webkits_default) {
    struct row {
        std::uint64_t physical;
        std::uint32_t limit;
    };
    const row rows[] = {
        {0, 3072},
        {2048 * mib, 3072},
        {3072 * mib, 3072},
        {8192 * mib, 8192},
        {8192 * mib + 1, 8192},
        {24 * 1024 * mib, 24 * 1024},
        // More than a 32-bit count of MiB: the largest the setting takes.
        {std::uint64_t{1} << 53, 0xFFFFFFFFu},
    };
    for (const auto& r : rows) EXPECT_EQ(web_memory_limit_mib(r.physical), r.limit) << r.physical;
}

TEST(web_memory, this_machine_is_read_whole) {
    const auto physical = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) *
                          static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(web_memory_limit_mib(), web_memory_limit_mib(physical));
}

}  // namespace
