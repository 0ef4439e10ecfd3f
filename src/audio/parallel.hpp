#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace halvix::audio {

// Calls body(i) for every i in [0, count) on a fixed pool of up to one thread per core (the caller's thread
// among them). `body` must not throw. When threads cannot be started, the ones there do all the work.
template <class Body>
void parallel_for(std::size_t count, Body&& body) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) body(i);
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = count == 0 ? 0 : std::min(cores, count) - 1;
    std::vector<std::jthread> pool;
    try {
        pool.reserve(helpers);
        for (std::size_t k = 0; k < helpers; ++k) pool.emplace_back(work);
    } catch (...) {
    }
    work();
}  // the pool joins here

}  // namespace halvix::audio
