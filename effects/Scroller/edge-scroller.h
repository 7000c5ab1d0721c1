// "EdgeScroller": a built-in text, 8 pixels high and white, runs along a fixed
// path of straight bands around the left part of the screen: in at the right
// edge in the middle, left to the centre, up, left along the top, down the
// left edge and out to the left near the bottom. The path lives in a canvas
// of the frame's size in which every band moves by one pixel per frame; the
// bands' pixels are copied over the frame with black as transparent.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "effects/Scroller/scroll-text.h"

class EdgeScroller : public Effect {
public:
    static constexpr EffectFacts kFacts{"EdgeScroller", 2, {}};  // reads no parameters
    EdgeScroller(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~EdgeScroller() override;

    // Moves every band, feeds the newest text column in at (100..107, 319) and
    // writes the bands' lit pixels to the frame at row length 320 (rowLength is
    // not used). Nothing before the first Advance.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // The bands move and take the newest column as in Draw, unpainted.
    void DrawUnseen(uint32_t*, int32_t) override { StepFrame(); }
    // One text column per call.
    void Advance(double time) override;

    // The canvas, 320 x 240 pixels, rows of 320 (for tests).
    const uint32_t* Canvas() const { return canvas; }

private:
    void StepFrame();

    ScrollText* text;
    uint32_t* columns = nullptr;  // the oldest ring column; null before the first Advance
    uint32_t* canvas;             // memory manager; kept from frame to frame
};
