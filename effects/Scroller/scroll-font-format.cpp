/*
 * Converts between the font file's planar groups and the 640-byte 1-bit font. Each of the 16 rows
 * of 20 groups gives its first two bytes, in order, so font bytes 2 * (20 * row + group) and the
 * next come from file offset 160 * row + 8 * group and the next.
 */
#include "effects/Scroller/scroll-font-format.h"

#include <cstring>

namespace {
constexpr int32_t kFileRowBytes = 160;
constexpr int32_t kGroupBytes = 8;
constexpr int32_t kGroupsPerRow = 20;
constexpr int32_t kPixelRows = 16;
}  // namespace

// Code 72 gives c = 40 and offset 320: row 8, column byte 0.
int32_t ScrollGlyphOffset(int32_t code) {
    if (code < kScrollFontFirstCode || code > kScrollFontLastCode) return -1;
    int32_t c = code - kScrollFontFirstCode;
    // The second 40 characters lie 8 rows (320 bytes) further down: 280 + c.
    return c < 40 ? c : 280 + c;
}

void UnpackScrollFont(const unsigned char* file, int32_t byteCount, unsigned char font[kScrollFontSize]) {
    // Past the clamp no index reaches 2,560; bytes at or past byteCount read as 0.
    if (byteCount > kScrollFontFileSize) byteCount = kScrollFontFileSize;
    unsigned char* out = font;
    for (int32_t row = 0; row < kPixelRows; row++) {
        for (int32_t group = 0; group < kGroupsPerRow; group++) {
            // Row 1, group 3: at = 160 + 24 = 184, filling font bytes 46 and 47.
            int32_t at = row * kFileRowBytes + group * kGroupBytes;
            *out++ = at < byteCount ? file[at] : 0;
            *out++ = at + 1 < byteCount ? file[at + 1] : 0;
        }
    }
}

void PackScrollFont(const unsigned char font[kScrollFontSize], unsigned char file[kScrollFontFileSize]) {
    // The loop writes only two bytes per group, so the clear leaves the other six 0.
    memset(file, 0, kScrollFontFileSize);
    const unsigned char* in = font;
    for (int32_t row = 0; row < kPixelRows; row++) {
        for (int32_t group = 0; group < kGroupsPerRow; group++) {
            int32_t at = row * kFileRowBytes + group * kGroupBytes;
            file[at] = *in++;
            file[at + 1] = *in++;
        }
    }
}
