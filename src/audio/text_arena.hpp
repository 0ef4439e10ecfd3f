#pragma once
#include <cstddef>
#include <vector>

namespace halvix::audio {

// Room for a scan's record texts, taken from the system in large blocks faulted in as huge pages where
// the system allows it, handed out front to back, and given back block by block as the texts are copied
// out. A scan's answer holds about a hundred megabytes of covers: in small pieces from malloc that memory
// would cost tens of thousands of page faults, twice, and the trimming of the heap between files.
class text_arena {
  public:
    text_arena() = default;
    ~text_arena();
    text_arena(const text_arena&) = delete;
    text_arena& operator=(const text_arena&) = delete;
    text_arena(text_arena&& other) noexcept;
    text_arena& operator=(text_arena&&) = delete;

    // `size` bytes for a piece labelled `label` (labels never decreasing), valid until release_below
    // passes the label or the arena goes; throws std::bad_alloc when the system has no room.
    char* allocate(std::size_t size, std::size_t label);

    // Gives back the blocks that hold only pieces labelled below `label`: pages given back just before
    // new ones are faulted in are the cheapest the system has.
    void release_below(std::size_t label);

  private:
    struct block {
        char* data;
        std::size_t size;
        std::size_t last_label;
    };
    std::vector<block> m_blocks;
    std::size_t m_used = 0;      // in the last block
    std::size_t m_released = 0;  // blocks [0, m_released) are given back
};

// Asks for huge pages under the whole 2 MiB pages of a large buffer not yet touched (a few dozen faults
// for an answer, not 25,000).
void advise_huge_pages(char* data, std::size_t size);

}  // namespace halvix::audio
