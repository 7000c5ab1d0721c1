// "WhiteBlend": a white flash that fades out. Every frame it adds a grey level
// to the finished picture (drawn last, priority 22000); the level starts at
// white and falls by 2 per channel each frame, reaching 0 after 128 frames.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"

class WhiteBlend : public Effect {
public:
    static constexpr EffectFacts kFacts{"WhiteBlend", 2, {}};  // reads no parameters
    WhiteBlend(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : Effect(left, top, right, bottom) {}

    // Adds level to every byte of the first 320 x 240 pixels, saturating at
    // 255 per byte. The rectangle and the row length are not used.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // One fade step per call (per frame, not per unit of time).
    void Advance(double time) override;

    int32_t Level() const { return level; }

private:
    // Three equal channel bytes, top byte 0: 0xFFFFFF, then 0xFDFDFD, ...,
    // 0x010101, then 0 for good.
    int32_t level = 0x00FFFFFF;
};
