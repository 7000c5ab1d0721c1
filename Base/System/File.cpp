#include "Base/System/File.h"

#include <cstring>

#include "Base/System/utils.h"

void File::Open(const char* name) {
    memory = nullptr;
    position = nullptr;
    size = 0;

    // Disk: the name relative to the current directory, folders separated by
    // slashes. The path buffer is bounded; a longer name is not found.
    char path[1024];
    size_t length = strlen(name);
    stream = nullptr;
    if (length + 3 <= sizeof path) {
        memcpy(path, "./", 2);
        for (size_t i = 0; i <= length; i++) path[2 + i] = name[i] == '\\' ? '/' : name[i];
        stream = fopen(path, "rb");
    }
    if (!stream) FatalError("File not found or could not be opened: %s", name);
}

void File::Close() {
    if (memory) {
        MEM_FREE(memory);
        memory = nullptr;
    } else if (stream) {
        fclose(stream);
        stream = nullptr;
    }
}

int32_t File::Read(void* destination, int32_t itemSize, int32_t itemCount) {
    if (memory) {
        unsigned char* end = memory + size;
        if (position >= end || position < memory) return 0;
        int64_t wanted = (int64_t)itemSize * itemCount;
        int64_t left = end - position;
        int64_t n = wanted < left ? wanted : left;
        if (n <= 0) return 0;
        memcpy(destination, position, (size_t)n);
        position += n;
        return 1;
    }
    if (itemSize <= 0 || itemCount <= 0) return 0;
    return fread(destination, (size_t)itemSize, (size_t)itemCount, stream) > 0 ? 1 : 0;
}

int32_t File::Write(const void* source, int32_t itemSize, int32_t itemCount) {
    if (memory) FatalError("Writing in Bigfile not supported!");
    if (itemSize <= 0 || itemCount <= 0) return 0;
    return (int32_t)fwrite(source, (size_t)itemSize, (size_t)itemCount, stream);
}

void File::Seek(int32_t offset, int32_t origin) {
    if (memory) {
        // Not clamped: a position outside the member makes the next Read return 0.
        if (origin == 0) position = memory + offset;
        else if (origin == 1) position += offset;
        else if (origin == 2) position = memory + size + offset;
        return;
    }
    fseek(stream, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
}

int32_t File::Size() {
    if (memory) return size;
    long here = ftell(stream);
    fseek(stream, 0, SEEK_END);
    long total = ftell(stream);
    fseek(stream, here, SEEK_SET);
    return (int32_t)total;
}
