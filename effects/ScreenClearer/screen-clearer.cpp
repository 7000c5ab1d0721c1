#include "effects/ScreenClearer/screen-clearer.h"

#include "Base/System/FlatEngine/spanfill.h"
#include "Base/System/params.h"

void ScreenClearer::SetParameters(const char* text) {
    int32_t value = (int32_t)colour;
    ReadIntParameter(text, kParameterNames[0], &value);
    colour = (uint32_t)value;
}

void ScreenClearer::Draw(uint32_t* pixels, int32_t rowLength) {
    // The colour and the rectangle are read once, into locals: the compiler
    // cannot know that the frame does not overlap this object, so members
    // would be read again for every pixel and the loop not vectorised.
    const uint32_t fill = colour;
    const int32_t x0 = left, x1 = right, y0 = top, y1 = bottom;
    if (y1 - y0 <= 0 || x1 - x0 <= 0) return;
    // Whole rows (the show's case: the whole frame) are one run of memory,
    // filled in one span; the span fill stores sixteen pixels a step.
    if (x0 == 0 && x1 == rowLength) {
        FillSpanCopy(pixels + (int64_t)y0 * rowLength, (y1 - y0) * rowLength, fill);
        return;
    }
    for (int32_t y = y0; y < y1; y++) FillSpanCopy(pixels + (int64_t)y * rowLength + x0, x1 - x0, fill);
}
