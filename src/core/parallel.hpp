#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace halvix::core {

// How many threads parallel_for uses for `count` items: up to one per core.
inline std::size_t parallel_workers(std::size_t count) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(cores, count));
}

// Calls body(worker, i) for every i in [0, count) on a fixed pool of parallel_workers(count) threads (the
// caller's thread among them), `worker` in [0, parallel_workers(count)) naming the thread that runs it.
// `body` must not throw. When threads cannot be started, the ones there do all the work.
template <class Body>
void parallel_for_workers(std::size_t count, Body&& body) {
    std::atomic<std::size_t> next{0};
    auto work = [&](std::size_t worker) {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) body(worker, i);
    };
    const std::size_t helpers = count == 0 ? 0 : parallel_workers(count) - 1;
    std::vector<std::jthread> pool;
    try {
        pool.reserve(helpers);
        for (std::size_t k = 0; k < helpers; ++k) pool.emplace_back(work, k + 1);
    } catch (...) {
    }
    work(0);
}  // the pool joins here

// Calls body(i) for every i in [0, count), as above.
template <class Body>
void parallel_for(std::size_t count, Body&& body) {
    parallel_for_workers(count, [&](std::size_t, std::size_t i) noexcept { body(i); });
}

}  // namespace halvix::core
