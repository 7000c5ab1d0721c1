// "ScreenClearer": fills its rectangle with one colour, the show's background
// (layer type 1, drawn before every type-2 effect).
#pragma once

#include <cstdint>

#include "Base/System/effect.h"

class ScreenClearer : public Effect {
public:
    ScreenClearer(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : Effect(left, top, right, bottom) {}

    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    void Advance(double) override {}
    // "Color": the fill value as a decimal integer, 0x00RRGGBB (16711680 is
    // red). A text without it keeps the colour.
    void SetParameters(const char* text) override;
    // "Color" is live: a sync track may set it every frame.
    void SetLive(int32_t, LiveValue value) override { colour = (uint32_t)value.integer; }
    static constexpr const char* kParameterNames[] = {"Color"};
    static constexpr LiveParameter kLive[] = {{"Color", LiveKind::Colour, 0, 0xFFFFFF, "0xRRGGBB"}};
    // Its rectangle is the whole frame (every creator's): it covers the frame.
    static constexpr EffectFacts kFacts{.name = "ScreenClearer",
                                        .layerType = 1,
                                        .parameterNames = kParameterNames,
                                        .coversFrame = true,
                                        .live = kLive};

private:
    // The fill value, written whole (top byte included). Black until the
    // script sets "Color".
    uint32_t colour = 0;
};
