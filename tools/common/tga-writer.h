// Writes pictures as the TGA files the program loads: uncompressed true
// colour (image type 2), 32 bits per pixel, descriptor 8 (8 alpha bits,
// origin in the lower left corner, so the bottom row is stored first).
#pragma once

#include <cstdint>

// pixels: width * height words 0xAARRGGBB, rows top to bottom. width and
// height from 1 to 65535. Returns false (errno set by the C library when
// the file failed) if the file could not be written.
bool WriteTga(const char* path, const uint32_t* pixels, int32_t width, int32_t height);
