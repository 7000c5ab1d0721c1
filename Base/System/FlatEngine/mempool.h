// The record pool: hands out fixed-size records (the rasterizer's polygon
// records) from large blocks, so that queueing a polygon never allocates on
// its own. The first block stays for the pool's life; additional blocks live
// until the next Reset, which ends every rasterisation pass.
#pragma once

#include <cstdint>

#include "Base/System/utils.h"

class MemPool {
public:
    // recordSize: bytes per record (sizeof the record type, a multiple of its
    // alignment). The first block holds initialCapacity records, each further
    // block growth records; all come from the memory manager.
    explicit MemPool(int32_t recordSize, int32_t initialCapacity = 1000, int32_t growth = 200);
    ~MemPool();  // releases every block
    MemPool(const MemPool&) = delete;
    MemPool& operator=(const MemPool&) = delete;

    // The next unused record (not cleared). Opens a new block of growth records
    // when the current one is used up.
    void* Allocate();

    // Releases every block but the first; the next Allocate returns the first
    // block's first record again. Records handed out before are invalid.
    void Reset();

    int32_t BlockCount() const { return blockCount; }

    int32_t count;            // records handed out since the last reset
    int32_t growth;           // records per additional block
    int32_t freeInBlock;      // records left in the current block
    List<uint8_t> blocks;     // block start addresses, the first block first
    uint8_t* current;         // the record handed out last; null before the first
    int32_t initialCapacity;  // records in the first block

private:
    int32_t recordSize;
    int32_t blockCount;
    uint8_t* next;  // the record the next Allocate hands out
};
