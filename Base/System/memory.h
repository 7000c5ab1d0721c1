// The tracked memory manager: every block carries the source position of the
// code that allocated it, and a release of a pointer it does not hold is
// reported with the releasing position instead of corrupting the heap.
#pragma once

#include <cstdint>
#include <unordered_map>

class MemoryManager {
public:
    MemoryManager();
    ~MemoryManager();  // does nothing: live blocks stay until the process ends

    // Returns size bytes, 16-byte aligned, not cleared. The underlying
    // allocation is [16 zero bytes][size bytes][4 zero bytes], so every block is
    // followed by four zero bytes: a block holding a text file's bytes reads as
    // a C string.
    void* Alloc(int32_t size, const char* file, int32_t line);

    // Releases a block handed out by Alloc. Null, or a pointer that is not the
    // start of a live block, is reported through DebugMessage and ignored.
    void Free(void* pointer, const char* file, int32_t line);

    // Live blocks, for tests and the program's reports.
    int32_t BlockCount() const;
    // Frees every live block after the first count (in allocation order). For
    // tests and fuzz targets: undoes what a reader had allocated when a fatal
    // error unwound it (see SetFatalErrorHook).
    void FreeBlocksAfter(int32_t count);
    bool Holds(const void* pointer) const;

private:
    struct Block {
        int32_t size;
        unsigned char* raw;
        int32_t line;
        const char* file;
        Block* prev;
        Block* next;
    };
    void Unlink(Block* block);  // removes and releases a live block

    // The live blocks in allocation order, behind a sentinel (only its links
    // are used), and an index by the pointer handed out: Alloc and Free take
    // constant time however many blocks live (a script of many thousand lines
    // holds a block per line).
    Block* first;
    Block* last;  // the newest block; first when there is none
    std::unordered_map<const void*, Block*>* index;
};

extern MemoryManager gMemoryManager;

// Allocation with the caller's own source position.
#define MEM_ALLOC(size) gMemoryManager.Alloc((int32_t)(size), __FILE__, __LINE__)
#define MEM_FREE(pointer) gMemoryManager.Free((pointer), __FILE__, __LINE__)
