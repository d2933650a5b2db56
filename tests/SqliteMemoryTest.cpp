// The allocator SQLite works in: blocks of each size kept and given out again, their contents
// kept through a growing reallocation, large blocks passed to the C heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/store/SqliteMemory.h"

namespace {

// Calls the static allocator directly, without a database. The tests cover a block coming back
// after it is freed, contents surviving a chain of reallocations between small and large sizes,
// and many live blocks staying apart. Sizes on both sides of a step, such as 16 and 17 or 1008 and
// 1009, are tried on purpose.
TEST(SqliteMemoryTest, AFreedBlockIsGivenToTheNextRequestOfItsSize) {
    for (int bytes : {1, 16, 17, 500, 1008, 1009, 4360, 60000}) {
        void* a = SqliteMemory::Allocate(bytes);
        ASSERT_NE(a, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 8, 0u) << bytes;
        EXPECT_GE(SqliteMemory::Size(a), bytes);
        EXPECT_EQ(SqliteMemory::Size(a), SqliteMemory::Roundup(bytes)) << bytes;
        SqliteMemory::Free(a);
        void* b = SqliteMemory::Allocate(bytes);
        // This holds because nothing else asks for memory of this size between the Free and the
        // second Allocate.
        EXPECT_EQ(a, b) << bytes << " bytes: the kept block comes back";
        SqliteMemory::Free(b);
    }
}

TEST(SqliteMemoryTest, ReallocationKeepsTheContentsAndLargeBlocksTheirSize) {
    auto* p = static_cast<char*>(SqliteMemory::Allocate(40));
    // Ten bytes are the nine characters and the closing zero, which EXPECT_STREQ needs after each
    // move.
    std::memcpy(p, "fare lane", 10);
    p = static_cast<char*>(SqliteMemory::Reallocate(p, 3000));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "fare lane");
    p = static_cast<char*>(SqliteMemory::Reallocate(p, 200000));  // past the pooled sizes
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "fare lane");
    EXPECT_EQ(SqliteMemory::Size(p), 200000);
    // Shrinking keeps only what fits; the ten bytes still fit in 24.
    p = static_cast<char*>(SqliteMemory::Reallocate(p, 24));
    EXPECT_STREQ(p, "fare lane");
    EXPECT_EQ(SqliteMemory::Reallocate(p, 0), nullptr);
    EXPECT_EQ(SqliteMemory::Allocate(0), nullptr);
}

TEST(SqliteMemoryTest, BlocksInUseNeverOverlap) {
    std::vector<char*> blocks;
    for (int i = 0; i < 300; ++i) {
        // Sizes start 8, 45, 82 and wrap after 5003 (i = 135) to 40 (i = 136), so small and large
        // blocks are interleaved.
        int bytes = 8 + (i * 37) % 5000;
        auto* p = static_cast<char*>(SqliteMemory::Allocate(bytes));
        std::memset(p, i & 0xff, static_cast<size_t>(bytes));
        blocks.push_back(p);
    }
    // Checked only once all blocks are filled, so a later fill that ran into an earlier block
    // shows up here.
    for (int i = 0; i < 300; ++i) {
        int bytes = 8 + (i * 37) % 5000;
        for (int k = 0; k < bytes; ++k)
            ASSERT_EQ(static_cast<unsigned char>(blocks[static_cast<size_t>(i)][k]), i & 0xff);
    }
    for (char* p : blocks) SqliteMemory::Free(p);
}

}  // namespace
