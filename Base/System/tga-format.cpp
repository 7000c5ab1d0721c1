/*
 * Builds the TGA bytes in one zero-filled vector: the header fields are set by index, unused ones
 * stay zero, then the pixels are copied bottom row first.
 */
#include "Base/System/tga-format.h"

std::vector<unsigned char> EncodeTga(const uint32_t* pixels, int32_t width, int32_t height) {
    std::vector<unsigned char> tga(kTgaHeaderSize + (size_t)width * (size_t)height * 4, 0);
    unsigned char* header = tga.data();
    header[2] = 2;  // uncompressed true colour
    // Sizes are little-endian 16-bit fields: a width of 640 (0x280) stores 0x80, then 0x02.
    header[12] = (unsigned char)(width & 0xFF);
    header[13] = (unsigned char)(width >> 8);
    header[14] = (unsigned char)(height & 0xFF);
    header[15] = (unsigned char)(height >> 8);
    header[16] = 32;
    header[17] = 8;  // 8 alpha bits, origin at the lower left
    unsigned char* out = tga.data() + kTgaHeaderSize;
    // Bottom row first, as the lower-left origin requires.
    for (int32_t y = height - 1; y >= 0; y--) {
        const uint32_t* row = pixels + (size_t)y * (size_t)width;
        for (int32_t x = 0; x < width; x++, out += 4) {
            uint32_t p = row[x];
            out[0] = (unsigned char)(p & 0xFF);
            out[1] = (unsigned char)((p >> 8) & 0xFF);
            out[2] = (unsigned char)((p >> 16) & 0xFF);
            out[3] = (unsigned char)(p >> 24);
        }
    }
    return tga;
}
