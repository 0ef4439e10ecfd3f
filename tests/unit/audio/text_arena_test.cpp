#include "audio/text_arena.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct piece {
    char* at;
    std::size_t size;
    char fill;
};

std::size_t wrong_bytes(const piece& p) {
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < p.size; ++i) wrong += p.at[i] != p.fill;
    return wrong;
}

// Pieces of every size, among them ones larger than a block, keep their bytes while more are handed out
// and while the blocks of earlier pieces are given back.
TEST(TextArena, PiecesKeepTheirBytesUntilReleased) {
    halvix::audio::text_arena arena;
    const std::size_t sizes[] = {1, 100, 9u << 20, 7, 3u << 20, 6u << 20, 64 * 1024, 1, 17u << 20, 5};
    std::vector<piece> pieces;
    for (const std::size_t size : sizes) {
        const char fill = static_cast<char>('a' + pieces.size());
        piece p{arena.allocate(size, pieces.size()), size, fill};
        std::memset(p.at, fill, size);
        pieces.push_back(p);
    }
    for (std::size_t label = 0; label <= pieces.size(); ++label) {
        arena.release_below(label);  // what is below `label` is no longer looked at
        for (std::size_t k = label; k < pieces.size(); ++k)
            EXPECT_EQ(wrong_bytes(pieces[k]), 0u) << "piece " << k << " after releasing below " << label;
    }
    // A released arena hands out fresh room.
    piece again{arena.allocate(1000, pieces.size()), 1000, 'z'};
    std::memset(again.at, 'z', again.size);
    EXPECT_EQ(wrong_bytes(again), 0u);
}

}  // namespace
