/*
 * Hands out text memory by moving an offset through mmapped blocks, and unmaps those blocks from
 * the front. allocate works only in the last block, while release_below advances m_released over
 * the oldest ones. Released entries stay in the vector, so that index separates unmapped blocks
 * from live ones. Pieces follow each other without padding, so they suit character data only.
 */
#include "audio/text_arena.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace halvix::audio {
namespace {
constexpr std::size_t huge_page = 2u << 20;
constexpr std::size_t block_bytes = 4 * huge_page;
}  // namespace

// Starts at m_released, since unmapping a released block again could hit memory mapped there
// since.
text_arena::~text_arena() {
    for (std::size_t b = m_released; b < m_blocks.size(); ++b) ::munmap(m_blocks[b].data, m_blocks[b].size);
}

text_arena::text_arena(text_arena&& other) noexcept
    : m_blocks(std::exchange(other.m_blocks, {})),
      m_used(std::exchange(other.m_used, 0)),
      m_released(std::exchange(other.m_released, 0)) {}

char* text_arena::allocate(std::size_t size, std::size_t label) {
    // The first test rules out an empty arena and a last block that is already unmapped.
    if (m_released < m_blocks.size() && m_blocks.back().size - m_used >= size) {
        char* at = m_blocks.back().data + m_used;
        m_used += size;
        m_blocks.back().last_label = label;
        return at;
    }
    // Larger pieces get a block of their own size in whole huge pages: 9 MiB becomes 10 MiB.
    const std::size_t bytes =
        size <= block_bytes ? block_bytes : (size + huge_page - 1) / huge_page * huge_page;
    m_blocks.reserve(m_blocks.size() + 1);  // before the mapping, so a failure here leaks nothing
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) throw std::bad_alloc();
    ::madvise(data, bytes, MADV_HUGEPAGE);  // a hint only: without it the blocks work the same
    m_blocks.push_back({static_cast<char*>(data), bytes, label});
    m_used = size;
    return static_cast<char*>(data);
}

// Stops at the first block still needed: one whose last label is 5 stays for label 5 and goes for
// 6.
void text_arena::release_below(std::size_t label) {
    for (; m_released < m_blocks.size() && m_blocks[m_released].last_label < label; ++m_released)
        ::munmap(m_blocks[m_released].data, m_blocks[m_released].size);
}

void advise_huge_pages(char* data, std::size_t size) {
    // From 4 MiB up, at least one aligned 2 MiB page fits. Rounding inwards keeps neighbouring
    // memory out: 5 MiB starting 1 MiB past a boundary gives 4 MiB of advice.
    if (size < 2 * huge_page) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + huge_page - 1) & ~(huge_page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(huge_page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace halvix::audio
