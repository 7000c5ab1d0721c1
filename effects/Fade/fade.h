// "Fade": blends the finished picture toward one colour, the fade to black or
// from white that most shows need, driven by sync tracks (its two parameters
// are live). Layer type 3: drawn over every other effect but WhiteBlend.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"

class Fade : public Effect {
public:
    Fade(int32_t left, int32_t top, int32_t right, int32_t bottom) : Effect(left, top, right, bottom) {}

    // Each channel p of every pixel in the rectangle becomes
    // (p * (255 - a) + c * a + 127) / 255, a being Amount and c the colour's
    // channel; the top byte is kept. Amount 0 changes nothing.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    void Advance(double) override {}
    // "Color": the colour faded to, 0xRRGGBB as a decimal integer (default 0,
    // black). "Amount": 0 (the picture as it is, the default) to 255 (all
    // colour); values outside are clamped. A text without one keeps it.
    void SetParameters(const char* text) override;
    void SetLive(int32_t index, LiveValue value) override;

    static constexpr const char* kParameterNames[] = {"Color", "Amount"};
    static constexpr LiveParameter kLive[] = {
        {"Color", LiveKind::Colour, 0, 0xFFFFFF, "0xRRGGBB"},
        {"Amount", LiveKind::Integer, 0, 255, "of 255"},
    };
    static constexpr EffectFacts kFacts{
        .name = "Fade", .layerType = 3, .parameterNames = kParameterNames, .live = kLive};

    uint32_t Colour() const { return colour; }
    int32_t Amount() const { return amount; }

private:
    void SetAmount(int32_t value) { amount = value < 0 ? 0 : value > 255 ? 255 : value; }

    uint32_t colour = 0;
    int32_t amount = 0;
};
