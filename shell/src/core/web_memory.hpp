#pragma once
#include <cstdint>

namespace shell::detail {

// The memory a web process may hold before WebKit's own pressure handler starts releasing (at a third of
// it) and then purging (at half), in MiB. WebKit's default of 3 GB has it purge caches and collect
// garbage on the page's thread once the process passes 1 GB, which a page holding a long decoded sound
// does in normal use: the page stood still for 0.5-0.65 s each time. The limit is the machine's memory
// instead, never less than WebKit's default.
std::uint32_t web_memory_limit_mib(std::uint64_t physical_bytes);

// The same for this machine.
std::uint32_t web_memory_limit_mib();

}  // namespace shell::detail
