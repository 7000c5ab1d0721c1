/*
 * Hands out fixed-size records by moving a cursor through blocks from the memory manager. Allocate
 * takes the next record from the current block and, when that block is used up, appends a new
 * block of growth records. Reset frees every block but the first and moves the cursor back to its
 * start.
 */
#include "Base/System/FlatEngine/mempool.h"

#include "Base/System/memory.h"

namespace {
const char* const kSource = "base\\system\\mempool";
}

MemPool::MemPool(int32_t recordSize, int32_t initialCapacity, int32_t growth)
    : count(0),
      growth(growth),
      freeInBlock(initialCapacity),
      current(nullptr),
      initialCapacity(initialCapacity),
      recordSize(recordSize),
      blockCount(1) {
    // The sizes are multiplied in 64 bits, so the 32-bit byte count handed to Alloc cannot wrap.
    if (recordSize <= 0 || initialCapacity < 0 || growth <= 0 ||
        (int64_t)recordSize * initialCapacity > INT32_MAX || (int64_t)recordSize * growth > INT32_MAX)
        FatalError("Record pool of %d x %d bytes (growth %d) is not possible", initialCapacity,
                   recordSize, growth);
    uint8_t* first = static_cast<uint8_t*>(
        gMemoryManager.Alloc(recordSize * initialCapacity, kSource, __LINE__));
    blocks.Append(first);
    next = first;
}

MemPool::~MemPool() {
    for (uint8_t* block = blocks.First(); block; block = blocks.Next())
        gMemoryManager.Free(block, kSource, __LINE__);
    blocks.Clear();
}

void* MemPool::Allocate() {
    if (freeInBlock == 0) {
        uint8_t* block = static_cast<uint8_t*>(
            gMemoryManager.Alloc(recordSize * growth, kSource, __LINE__));
        blocks.Append(block);
        blockCount++;
        freeInBlock = growth;
        next = block;
    }
    freeInBlock--;
    current = next;
    next += recordSize;
    count++;
    return current;
}

void MemPool::Reset() {
    // First is read before the loop, so Next starts at the second block and the first block is
    // never freed.
    uint8_t* first = blocks.First();
    for (uint8_t* block = blocks.Next(); block; block = blocks.Next())
        gMemoryManager.Free(block, kSource, __LINE__);
    blocks.Clear();
    blocks.Append(first);
    blockCount = 1;
    freeInBlock = initialCapacity;
    count = 0;
    current = nullptr;
    next = first;
}
