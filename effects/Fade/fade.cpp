/*
 * Reads Fade's colour and amount from parameter text or live sync values, and in Draw blends every
 * pixel of the rectangle toward that colour.
 */
#include "effects/Fade/fade.h"

#include "Base/System/params.h"

void Fade::SetParameters(const char* text) {
    // The current values seed the reads, so a text without a name keeps what was set before.
    int32_t value = (int32_t)colour;
    ReadIntParameter(text, kParameterNames[0], &value);
    colour = (uint32_t)value & 0xFFFFFF;
    value = amount;
    ReadIntParameter(text, kParameterNames[1], &value);
    SetAmount(value);
}

void Fade::SetLive(int32_t index, LiveValue value) {
    if (index == 0) colour = (uint32_t)value.integer & 0xFFFFFF;
    else if (index == 1) SetAmount(value.integer);
}

void Fade::Draw(uint32_t* pixels, int32_t rowLength) {
    const uint32_t a = (uint32_t)amount;
    if (a == 0) return;
    const uint32_t keep = 255 - a;
    // The colour's share of each channel, with the rounding term, is the same
    // for every pixel.
    const uint32_t addRed = ((colour >> 16) & 0xFF) * a + 127;
    const uint32_t addGreen = ((colour >> 8) & 0xFF) * a + 127;
    const uint32_t addBlue = (colour & 0xFF) * a + 127;
    const int32_t x0 = left, x1 = right, y0 = top, y1 = bottom;
    for (int32_t y = y0; y < y1; y++) {
        // The 64-bit product keeps the row offset from overflowing before the pointer is formed.
        uint32_t* p = pixels + (int64_t)y * rowLength + x0;
        for (int32_t n = x1 - x0; n > 0; n--, p++) {
            uint32_t v = *p;
            // Example: a channel of 0 faded toward 255 at amount 128 gives (0 * 127 + 32640 + 127)
            // / 255 = 128; the largest sum, 255 * 255 + 127, still divides to at most 255.
            uint32_t red = (((v >> 16) & 0xFF) * keep + addRed) / 255;
            uint32_t green = (((v >> 8) & 0xFF) * keep + addGreen) / 255;
            uint32_t blue = ((v & 0xFF) * keep + addBlue) / 255;
            *p = (v & 0xFF000000u) | red << 16 | green << 8 | blue;
        }
    }
}
