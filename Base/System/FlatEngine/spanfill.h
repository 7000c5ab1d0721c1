// The rasterizer's span fills: count pixels from p on, with one colour c
// (0x00RRGGBB). Copy writes c whole (the top byte becomes 0); the saturating
// modes combine each of the four bytes separately and clamp at 255 or 0, so
// with c's top byte 0 the pixel's top byte stays as it was.
#pragma once

#include <cstdint>

void FillSpanCopy(uint32_t* p, int32_t count, uint32_t c);
void FillSpanAdd(uint32_t* p, int32_t count, uint32_t c);
void FillSpanSubtract(uint32_t* p, int32_t count, uint32_t c);

// One pixel of each saturating mode, the reference for the span loops.
inline uint32_t AddSaturated(uint32_t pixel, uint32_t c) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = ((pixel >> shift) & 0xFFu) + ((c >> shift) & 0xFFu);
        out |= (sum > 0xFFu ? 0xFFu : sum) << shift;
    }
    return out;
}

inline uint32_t SubtractSaturated(uint32_t pixel, uint32_t c) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t a = (pixel >> shift) & 0xFFu, b = (c >> shift) & 0xFFu;
        out |= (a > b ? a - b : 0u) << shift;
    }
    return out;
}
