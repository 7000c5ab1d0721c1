#include "tools/common/tga-writer.h"

#include <cstdio>
#include <vector>

#include "Base/System/tga-format.h"

bool WriteTga(const char* path, const uint32_t* pixels, int32_t width, int32_t height) {
    if (width < 1 || width > 65535 || height < 1 || height > 65535) return false;
    std::vector<unsigned char> tga = EncodeTga(pixels, width, height);
    FILE* out = fopen(path, "wb");
    if (!out) return false;
    bool ok = fwrite(tga.data(), 1, tga.size(), out) == tga.size();
    if (fclose(out) != 0) ok = false;
    return ok;
}
