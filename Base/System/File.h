// File access by name: every data file is opened through File, from the open
// archives first and from the disk (relative to the current directory) second.
#pragma once

#include <cstdint>
#include <cstdio>

class File {
public:
    // Opens name; a file that no archive holds and the disk lacks is fatal:
    // "File not found or could not be opened: <name>". Names use backslashes
    // between folders ("intro\velmor.mod"); on disk they become slashes.
    void Open(const char* name);
    void Close();

    // Reads up to itemSize * itemCount bytes. 1 if anything was read, 0 when
    // nothing was left (the destination is then untouched).
    int32_t Read(void* destination, int32_t itemSize, int32_t itemCount);
    // Disk files only; fatal for an archive member. Returns whole items written.
    int32_t Write(const void* source, int32_t itemSize, int32_t itemCount);
    // origin 0: from the start, 1: from the current position, 2: from the end.
    void Seek(int32_t offset, int32_t origin);
    // Total size in bytes; the position is unchanged.
    int32_t Size();

private:
    FILE* stream = nullptr;           // the disk file, when memory is null
    unsigned char* memory = nullptr;  // an unpacked archive member (owned)
    unsigned char* position = nullptr;
    int32_t size = 0;                 // memory-backed files only
};
