#include "audio/text_arena.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Pieces of every size, among them ones larger than a block, keep their bytes while more are handed out.
TEST(TextArena, PiecesDoNotOverlap) {
    halvix::audio::text_arena arena;
    const std::size_t sizes[] = {1, 100, 9u << 20, 7, 3u << 20, 6u << 20, 64 * 1024, 1, 17u << 20, 5};
    std::vector<std::pair<char*, std::size_t>> pieces;
    char fill = 'a';
    for (const std::size_t size : sizes) {
        char* at = arena.allocate(size);
        std::memset(at, fill++, size);
        pieces.emplace_back(at, size);
    }
    fill = 'a';
    for (const auto& [at, size] : pieces) {
        const char expected = fill++;
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < size; ++i) wrong += at[i] != expected;
        EXPECT_EQ(wrong, 0u) << "piece of " << size << " bytes";
    }
}

}  // namespace
