// The TGA pictures the effects read, as bytes: uncompressed true colour
// (image type 2), 32 bits a pixel, descriptor 8 (8 alpha bits, origin in the
// lower left, so the bottom row comes first). The data tools write their
// pictures through it and the PNG import converts through it, so every
// picture the show gets has one layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kTgaHeaderSize = 18;

// pixels: width * height words 0xAARRGGBB, rows top to bottom; width and
// height from 1 to 65535 (the caller checks). Each pixel is stored
// little-endian: blue, green, red, alpha.
std::vector<unsigned char> EncodeTga(const uint32_t* pixels, int32_t width, int32_t height);
