#include "tools/common/file-bytes.h"

#include <cstdio>

bool ReadFileBytes(const char* path, std::string* out) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    out->clear();
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool WriteFileBytes(const char* path, const void* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0) ok = false;
    return ok;
}
