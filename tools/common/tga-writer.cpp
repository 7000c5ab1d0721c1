#include "tools/common/tga-writer.h"

#include <cstdio>
#include <vector>

bool WriteTga(const char* path, const uint32_t* pixels, int32_t width, int32_t height) {
    if (width < 1 || width > 65535 || height < 1 || height > 65535) return false;
    unsigned char header[18] = {0};
    header[2] = 2;  // uncompressed true colour
    header[12] = width & 0xFF;
    header[13] = width >> 8;
    header[14] = height & 0xFF;
    header[15] = height >> 8;
    header[16] = 32;
    header[17] = 8;

    FILE* out = fopen(path, "wb");
    if (!out) return false;
    bool ok = fwrite(header, 1, sizeof header, out) == sizeof header;
    // Each pixel little-endian: blue, green, red, alpha.
    std::vector<unsigned char> row((size_t)width * 4);
    for (int32_t y = height - 1; y >= 0 && ok; y--) {
        const uint32_t* source = pixels + (size_t)y * width;
        for (int32_t x = 0; x < width; x++) {
            uint32_t p = source[x];
            row[x * 4 + 0] = p & 0xFF;
            row[x * 4 + 1] = (p >> 8) & 0xFF;
            row[x * 4 + 2] = (p >> 16) & 0xFF;
            row[x * 4 + 3] = p >> 24;
        }
        ok = fwrite(row.data(), 1, row.size(), out) == row.size();
    }
    if (fclose(out) != 0) ok = false;
    return ok;
}
