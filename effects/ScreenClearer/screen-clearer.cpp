#include "effects/ScreenClearer/screen-clearer.h"

#include "Base/System/params.h"

void ScreenClearer::SetParameters(const char* text) {
    int32_t value = (int32_t)colour;
    ReadIntParameter(text, kParameterNames[0], &value);
    colour = (uint32_t)value;
}

void ScreenClearer::Draw(uint32_t* pixels, int32_t rowLength) {
    if (bottom - top <= 0) return;
    for (int32_t y = top; y < bottom; y++) {
        uint32_t* row = pixels + y * rowLength;
        for (int32_t x = left; x < right; x++) row[x] = colour;
    }
}
