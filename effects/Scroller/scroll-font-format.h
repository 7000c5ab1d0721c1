// The scroller font "future88.img", shared by the scroll text (which reads it)
// and the charset tool (which writes it), so that both agree bit for bit.
//
// File: 2,560 bytes, 16 pixel rows of 160 bytes. Each row is 20 groups of 8
// bytes; a group holds 16 pixels as four 16-bit words, one per bit plane. Only
// the first plane is used: byte 0 of a group holds pixels 0..7, byte 1 pixels
// 8..15, most significant bit leftmost. The other six bytes are 0 in our file.
//
// Font (in memory): the first planes in file order, a 1-bit image of 320 x 16
// pixels, 40 bytes per row, most significant bit leftmost. It holds 80
// characters of 8 x 8 pixels for the codes 32..111: index c = code - 32;
// indices 0..39 in rows 0..7 at column byte c, indices 40..79 in rows 8..15 at
// column byte c - 40. Nothing here allocates or reports.
#pragma once

#include <cstdint>

constexpr int32_t kScrollFontFileSize = 2560;
constexpr int32_t kScrollFontSize = 640;
constexpr int32_t kScrollFontRowBytes = 40;   // bytes per font pixel row
constexpr int32_t kScrollFontFirstCode = 32;
constexpr int32_t kScrollFontLastCode = 111;

// The offset of a code's top glyph row in the font; the glyph's row k is at
// offset + 40 * k. -1 for a code outside 32..111 (no glyph).
int32_t ScrollGlyphOffset(int32_t code);

// Keeps the first plane of each group of the file's first byteCount bytes
// (at most 2,560 are looked at); bytes the file does not have count as 0.
void UnpackScrollFont(const unsigned char* file, int32_t byteCount, unsigned char font[kScrollFontSize]);

// The file for a font: every group's first plane from the font, the rest 0.
void PackScrollFont(const unsigned char font[kScrollFontSize], unsigned char file[kScrollFontFileSize]);
