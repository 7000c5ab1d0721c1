// "Plasma": a still interference pattern of sines over the whole frame.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"

class Plasma : public Effect {
public:
    // Reads no parameters; every pixel of the frame is painted.
    static constexpr EffectFacts kFacts{.name = "Plasma", .layerType = 2, .coversFrame = true};
    Plasma(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~Plasma() override;

    // Writes the index map's pattern values to consecutive pixels from the
    // first one; the rectangle is the whole frame, so this is row by row.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // Nothing: the picture never changes (the pattern is filled at
    // construction).
    void Advance(double time) override;

    static constexpr int32_t kPatternSize = 256;  // the table is 256 x 256
    const int32_t* Pattern() const { return pattern; }

private:
    void FillPattern();

    // pattern[j * 256 + i] = round(b * sin(a) + a * sin(b)) with a, b the
    // offsets of (i, j) from the rectangle's centre. Values lie in -274..270;
    // each value's 32-bit pattern is the pixel as drawn (0x00RRGGBB).
    int32_t* pattern;
    // One pattern index per rectangle pixel, row by row: the picture repeats
    // every 255 pixels (row and column 255 of the table are never shown).
    int32_t* indexMap;
    int32_t pixelCount;
};
