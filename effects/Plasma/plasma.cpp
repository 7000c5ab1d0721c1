#include "effects/Plasma/plasma.h"

#include <cmath>

#include "Base/System/memory.h"

Plasma::Plasma(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    pattern = static_cast<int32_t*>(MEM_ALLOC(kPatternSize * kPatternSize * sizeof(int32_t)));
    int32_t width = right - left;
    int32_t height = bottom - top;
    pixelCount = (width > 0 && height > 0) ? width * height : 0;
    indexMap = static_cast<int32_t*>(MEM_ALLOC(pixelCount * sizeof(int32_t)));

    // Modulo 255, not 256: the picture repeats every 255 pixels.
    int32_t* entry = indexMap;
    for (int32_t y = top; y < bottom; y++)
        for (int32_t x = left; x < right; x++) *entry++ = (y % 255) * 256 + (x % 255);

    FillPattern();
}

Plasma::~Plasma() {
    MEM_FREE(indexMap);
    MEM_FREE(pattern);
}

// The pattern depends only on the rectangle's size, so it is filled once.
void Plasma::Advance(double) {}

void Plasma::FillPattern() {
    int32_t centreX = (right - left) / 2;
    int32_t centreY = (bottom - top) / 2;
    // The sine of every column's and every row's offset, in extended
    // precision: the same values the formula takes per entry, computed 512
    // times instead of 2 x 65536.
    long double sinA[kPatternSize];
    long double sinB[kPatternSize];
    for (int32_t k = 0; k < kPatternSize; k++) {
        sinA[k] = sinl((long double)(k - centreX));
        sinB[k] = sinl((long double)(k - centreY));
    }
    for (int32_t j = 0; j < kPatternSize; j++) {
        long double b = j - centreY;
        int32_t* row = pattern + j * kPatternSize;
        for (int32_t i = 0; i < kPatternSize; i++) {
            long double a = i - centreX;
            // b * sin(a) + a * sin(b), summed in extended precision; lrintl
            // rounds to nearest, ties to even (the default rounding mode).
            row[i] = (int32_t)lrintl(b * sinA[i] + a * sinB[j]);
        }
    }
}

void Plasma::Draw(uint32_t* pixels, int32_t) {
    // The tables and the count are read into locals first: a store to the
    // frame might, as far as the compiler knows, change the members, which
    // it would then read again for every pixel.
    const int32_t* index = indexMap;
    const int32_t* values = pattern;
    const int32_t count = pixelCount;
    for (int32_t k = 0; k < count; k++) pixels[k] = (uint32_t)values[index[k]];
}
