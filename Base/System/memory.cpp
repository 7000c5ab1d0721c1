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
    last = first;
    index = new std::unordered_map<const void*, Block*>();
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
    block->prev = last;
    block->next = nullptr;
    last->next = block;
    last = block;
    (*index)[raw + kHeader] = block;
    return raw + kHeader;
}

void MemoryManager::Unlink(Block* block) {
    block->prev->next = block->next;
    if (block->next) block->next->prev = block->prev;
    else last = block->prev;
    index->erase(block->raw + kHeader);
    free(block->raw);
    free(block);
}

void MemoryManager::Free(void* pointer, const char* file, int32_t line) {
    if (!pointer) {
        DebugMessage("Speicherblock zeigt auf NULL bei Free!", file, line);
        return;
    }
    auto found = index->find(pointer);
    if (found == index->end()) {
        DebugMessage("Speicherblock nicht in Liste gefunden!", file, line);
        return;
    }
    Unlink(found->second);
}

int32_t MemoryManager::BlockCount() const { return (int32_t)index->size(); }

void MemoryManager::FreeBlocksAfter(int32_t count) {
    Block* kept = first;
    for (int32_t i = 0; i < count && kept->next; i++) kept = kept->next;
    while (last != kept) Unlink(last);
}

bool MemoryManager::Holds(const void* pointer) const { return index->count(pointer) != 0; }
