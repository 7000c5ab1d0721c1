// Row converters: one 32-bit frame-buffer row into one row of the screen
// surface's pixel layout. The display picks one at initialisation and calls it
// once per row while presenting.
//
// Source pixels are words 0x00RRGGBB in little-endian order (bytes B, G, R,
// top byte); the top byte is not a colour. Destination pixels are packed with
// no padding: 4, 3 or 2 bytes each, multi-byte values little-endian. A
// converter reads exactly count source pixels and writes exactly count
// destination pixels; the rows must not overlap. Reduction to fewer bits drops
// the low bits (no rounding, no dithering).
#pragma once

#include <cstdint>

using Converter = void (*)(void* destination, const uint32_t* source, int32_t count);

void ConvertCopy32(void* destination, const uint32_t* source, int32_t count);          // word unchanged
void ConvertSwap32(void* destination, const uint32_t* source, int32_t count);          // 0x00BBGGRR
void ConvertPack24(void* destination, const uint32_t* source, int32_t count);          // bytes B, G, R
void ConvertPack24Swapped(void* destination, const uint32_t* source, int32_t count);   // bytes R, G, B
void Convert565(void* destination, const uint32_t* source, int32_t count);             // RRRRRGGGGGGBBBBB
void Convert565Swapped(void* destination, const uint32_t* source, int32_t count);      // BBBBBGGGGGGRRRRR
void Convert555(void* destination, const uint32_t* source, int32_t count);             // 0RRRRRGGGGGBBBBB
void Convert555Swapped(void* destination, const uint32_t* source, int32_t count);      // 0BBBBBGGGGGRRRRR

// The converter for a surface of the given bits per pixel (storage: 32, 24 or
// 16) and colour masks; null when no converter serves that layout. All four
// values must match a known layout exactly.
Converter ChooseConverter(int32_t bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
