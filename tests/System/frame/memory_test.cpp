/*
 * Tests for the global memory manager. Each Alloc returns a block on a 16-byte boundary with a
 * zero word just before and just after it; Holds tells whether a block is listed, and BlockCount
 * counts the listed ones. Free takes the block and the file name and line used in its messages; a
 * bad release prints a message on stderr and changes nothing. A negative size ends the process
 * with the out-of-memory message, and FreeBlocksAfter releases every block past a given count.
 * Counts are taken from a starting value because the manager is shared by the whole program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Base/System/memory.h"

namespace {

uint32_t WordAt(const void* p) {
    uint32_t word;
    // memcpy reads the four bytes at any address, such as block + 3, where a plain uint32_t load
    // would be unaligned.
    memcpy(&word, p, 4);
    return word;
}

}  // namespace

TEST(MemoryManager, BlocksAreFramedByZeroWords) {
    int before = gMemoryManager.BlockCount();
    // Sizes 1 and 3 put the trailing zero word at an odd address; size 0 puts it right at the
    // block's start.
    for (int32_t size : {0, 1, 3, 100}) {
        unsigned char* block = static_cast<unsigned char*>(gMemoryManager.Alloc(size, "test", 1));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        EXPECT_EQ(WordAt(block - 4), 0u) << size;
        EXPECT_EQ(WordAt(block + size), 0u) << size;
        memset(block, 0xFF, size);
        EXPECT_TRUE(gMemoryManager.Holds(block));
        gMemoryManager.Free(block, "test", 2);
        EXPECT_FALSE(gMemoryManager.Holds(block));
    }
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

TEST(MemoryManager, ZeroSizeBlocksAreDistinct) {
    void* a = gMemoryManager.Alloc(0, "test", 1);
    void* b = gMemoryManager.Alloc(0, "test", 2);
    EXPECT_NE(a, b);
    // With size 0 the block's first word is its trailing zero word.
    EXPECT_EQ(WordAt(a), 0u);
    gMemoryManager.Free(a, "test", 3);
    gMemoryManager.Free(b, "test", 4);
}

// Bad releases are reported with the releasing position and release nothing.
TEST(MemoryManager, BadReleasesAreReportedNotPerformed) {
    char* block = static_cast<char*>(gMemoryManager.Alloc(16, "test", 1));
    int count = gMemoryManager.BlockCount();

    testing::internal::CaptureStderr();
    gMemoryManager.Free(nullptr, "Base\\System\\caller", 10);
    // block + 4 lies inside a listed block but is not its start, so the lookup by address fails as
    // for an unknown pointer.
    gMemoryManager.Free(block + 4, "Base\\System\\caller", 11);
    std::string middle = testing::internal::GetCapturedStderr();
    // The file name and line come out exactly as passed, backslashes included, one line per bad
    // release.
    EXPECT_EQ(middle,
              "[MSG] Base\\System\\caller 10 : Speicherblock zeigt auf NULL bei Free!\n"
              "[MSG] Base\\System\\caller 11 : Speicherblock nicht in Liste gefunden!\n");
    EXPECT_EQ(gMemoryManager.BlockCount(), count);
    EXPECT_TRUE(gMemoryManager.Holds(block));

    testing::internal::CaptureStderr();
    gMemoryManager.Free(block, "caller", 12);
    // After the first release the block is no longer listed, so the second is reported as not
    // found and the count drops by one only.
    gMemoryManager.Free(block, "caller", 13);  // the second release is reported
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[MSG] caller 13 : Speicherblock nicht in Liste gefunden!\n");
    EXPECT_EQ(gMemoryManager.BlockCount(), count - 1);
}

TEST(MemoryManagerDeathTest, NegativeSizeIsOutOfMemory) {
    // The pattern is a regular expression, so the parentheses and the question mark in the message
    // are escaped.
    EXPECT_EXIT(gMemoryManager.Alloc(-1, "test", 1), testing::ExitedWithCode(1),
                "Nicht genügend Speicher vorhanden!!!!! \\(Heap groß genug\\?\\)");
}

TEST(MemoryManager, ReleasesInAnyOrderAndUndoingNewerBlocks) {
    int32_t before = gMemoryManager.BlockCount();
    void* blocks[6];
    // Sizes 0, 8, 16, 24, 32 and 40; a size-0 block is listed like any other.
    for (int i = 0; i < 6; i++) blocks[i] = gMemoryManager.Alloc(8 * i, "test", i);
    // Newest, oldest and middle ones first; a fresh block after the newest went.
    gMemoryManager.Free(blocks[5], "test", 0);
    gMemoryManager.Free(blocks[0], "test", 0);
    gMemoryManager.Free(blocks[3], "test", 0);
    void* fresh = gMemoryManager.Alloc(4, "test", 9);
    // Six made, three freed, one fresh: blocks 1, 2, 4 and fresh remain, before + 4.
    EXPECT_EQ(gMemoryManager.BlockCount(), before + 4);
    EXPECT_FALSE(gMemoryManager.Holds(blocks[3]));
    EXPECT_TRUE(gMemoryManager.Holds(fresh));
    // Undo everything after the first two live blocks of this test (1 and 2).
    gMemoryManager.FreeBlocksAfter(before + 2);
    // Of before + 4 live blocks, keeping before + 2 leaves 1 and 2 and releases 4 and fresh; the
    // freed blocks 0 and 3 no longer count.
    EXPECT_EQ(gMemoryManager.BlockCount(), before + 2);
    EXPECT_TRUE(gMemoryManager.Holds(blocks[2]));
    EXPECT_FALSE(gMemoryManager.Holds(blocks[4]));
    EXPECT_FALSE(gMemoryManager.Holds(fresh));
    // Alloc and Free still work after the undo, and releasing 1 and 2 brings the count back to its
    // start.
    void* again = gMemoryManager.Alloc(1, "test", 10);
    gMemoryManager.Free(again, "test", 0);
    gMemoryManager.Free(blocks[1], "test", 0);
    gMemoryManager.Free(blocks[2], "test", 0);
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}
