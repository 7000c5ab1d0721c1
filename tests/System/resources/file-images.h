// The bytes of small TGA pictures and ".dat" fonts, built field by field:
// shared by the tests, the benchmarks and the fuzz targets' fixtures. No test
// framework here.
#pragma once

#include <cstdint>
#include <vector>

inline void PutWord(std::vector<unsigned char>& out, uint32_t value, int bytes = 4) {
    for (int i = 0; i < bytes; i++) out.push_back((value >> (8 * i)) & 0xFF);
}

// An 18-byte TGA header with every field as the loader wants it, then the ID
// and the pixels (given bottom row first, as the file stores them).
struct TgaFile {
    uint32_t idLength = 0, colorMapType = 0, imageType = 2;
    uint32_t colorMapSpec[5] = {0, 0, 0, 0, 0};
    uint32_t xOrigin = 0, yOrigin = 0, width = 1, height = 1, depth = 32, descriptor = 8;
    std::vector<uint32_t> pixels{0};

    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> out;
        PutWord(out, idLength, 1);
        PutWord(out, colorMapType, 1);
        PutWord(out, imageType, 1);
        for (uint32_t b : colorMapSpec) PutWord(out, b, 1);
        PutWord(out, xOrigin, 2);
        PutWord(out, yOrigin, 2);
        PutWord(out, width, 2);
        PutWord(out, height, 2);
        PutWord(out, depth, 1);
        PutWord(out, descriptor, 1);
        for (uint32_t i = 0; i < idLength; i++) out.push_back(0xA0 + i);
        for (uint32_t p : pixels) PutWord(out, p);
        return out;
    }

    // A width x height picture given top row first; TGA stores the bottom
    // row first.
    static TgaFile TopDown(int32_t width, int32_t height, const std::vector<uint32_t>& topDown) {
        TgaFile tga;
        tga.width = width;
        tga.height = height;
        tga.pixels.clear();
        for (int32_t y = height - 1; y >= 0; y--)
            tga.pixels.insert(tga.pixels.end(), topDown.begin() + y * width, topDown.begin() + (y + 1) * width);
        return tga;
    }
};

// A ".dat" font: 107 entries for the codes 21 to 127, all empty until set.
struct FontFile {
    struct Entry {
        int32_t width = 0, height = 0, yOffset = 0;
        std::vector<unsigned char> bytes;
    };
    Entry entries[107];

    Entry& operator[](int code) { return entries[code - 21]; }

    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> out;
        for (const Entry& e : entries) {
            PutWord(out, (uint32_t)e.width);
            PutWord(out, (uint32_t)e.height);
            if (e.width == 0) continue;
            PutWord(out, (uint32_t)e.yOffset);
            out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        }
        return out;
    }
};
