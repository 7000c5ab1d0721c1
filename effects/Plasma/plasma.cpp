#include "effects/Plasma/plasma.h"

#include <cmath>

#include "Base/System/memory.h"
#include "Base/System/rounding.h"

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
    // Every entry is b * sin(a) + a * sin(b) rounded to the nearest integer,
    // for the entry's offsets a and b from the centre. The sines are taken in
    // extended precision and rounded to double, once per column and row; the
    // products and the sum are in double. For every offset a rectangle can
    // give, that rounds to the same integers as the whole formula in extended
    // precision (the test checks all of them), and it is plain hardware
    // arithmetic in both builds, where extended precision in the browser's
    // build is emulated in software, one call per operation.
    double sinA[kPatternSize];
    double sinB[kPatternSize];
    for (int32_t k = 0; k < kPatternSize; k++) {
        sinA[k] = (double)sinl((long double)(k - centreX));
        sinB[k] = (double)sinl((long double)(k - centreY));
    }
    for (int32_t j = 0; j < kPatternSize; j++) {
        const double b = j - centreY;
        const double sinOfB = sinB[j];
        int32_t* row = pattern + j * kPatternSize;
        for (int32_t i = 0; i < kPatternSize; i++) {
            const double a = i - centreX;
            // Two roundings, no fused multiply-add: the same bits in both builds.
            double sum = b * sinA[i];
            sum += a * sinOfB;
            row[i] = RoundSmallToInt32(sum);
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
