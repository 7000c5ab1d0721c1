#include "Base/System/memory.h"

#include <cstdlib>
#include <cstring>

#include "Base/System/utils.h"

// The block starts this far into its allocation: malloc's 16-byte alignment is
// kept for the caller (list nodes and records hold pointers and doubles), and
// the four bytes right before the block are zero like the four after it.
static constexpr size_t kHeader = 16;

MemoryManager::MemoryManager() {
    first = static_cast<Block*>(malloc(sizeof(Block)));
    if (!first) FatalError("Kein Speicher für 'first' in InitMemory!");
    memset(first, 0, sizeof(Block));
}

MemoryManager::~MemoryManager() {}

void* MemoryManager::Alloc(int32_t size, const char* file, int32_t line) {
    // A negative size is a caller's fault that would wrap to a huge request.
    unsigned char* raw =
        size < 0 ? nullptr : static_cast<unsigned char*>(malloc(kHeader + (size_t)size + 4));
    Block* block = raw ? static_cast<Block*>(malloc(sizeof(Block))) : nullptr;
    if (!raw || !block) {
        free(raw);
        FatalError("Nicht genügend Speicher vorhanden!!!!! (Heap groß genug?)");
    }
    memset(raw, 0, kHeader);
    memset(raw + kHeader + size, 0, 4);

    block->size = size;
    block->raw = raw;
    block->line = line;
    block->file = file;
    block->next = nullptr;
    Block* last = first;
    while (last->next) last = last->next;
    last->next = block;
    return raw + kHeader;
}

void MemoryManager::Free(void* pointer, const char* file, int32_t line) {
    if (!pointer) {
        DebugMessage("Speicherblock zeigt auf NULL bei Free!", file, line);
        return;
    }
    for (Block* prev = first; prev->next; prev = prev->next) {
        Block* block = prev->next;
        if (block->raw + kHeader != pointer) continue;
        prev->next = block->next;
        free(block->raw);
        free(block);
        return;
    }
    DebugMessage("Speicherblock nicht in Liste gefunden!", file, line);
}

int32_t MemoryManager::BlockCount() const {
    int32_t count = 0;
    for (Block* block = first->next; block; block = block->next) count++;
    return count;
}

void MemoryManager::FreeBlocksAfter(int32_t count) {
    Block* last = first;
    for (int32_t i = 0; i < count && last->next; i++) last = last->next;
    Block* block = last->next;
    last->next = nullptr;
    while (block) {
        Block* next = block->next;
        free(block->raw);
        free(block);
        block = next;
    }
}

bool MemoryManager::Holds(const void* pointer) const {
    for (Block* block = first->next; block; block = block->next)
        if (block->raw + kHeader == pointer) return true;
    return false;
}
