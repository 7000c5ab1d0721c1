// "Balken1": one axis-aligned bar whose two corners move along paths. By
// default both corners bounce between the screen's top-left corner and their
// rest points (195, 160) and (315, 235), settling there after 8 seconds; the
// script can start a 4-second ease-out between new corners and change the
// colour and the drawing mode. The bar does not cover the picture: it adds
// its colour to the pixels beneath (mode 1) or scrambles their bytes (mode 2).
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "Base/System/point.h"

class Animation;

class Balken1 : public Effect {
public:
    Balken1(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The animations and their paths stay in the global animation list.
    ~Balken1() override;

    // The bar from corner 1 (inclusive) to corner 2 (exclusive), corners
    // rounded to the nearest pixel. Mode 1 adds the colour to every byte of
    // each pixel, saturating at 255; mode 2 shifts each pair of pixels, as one
    // 64-bit little-endian number, left by 16 bits (an odd last pixel gets the
    // colour added as in mode 1); other modes draw nothing. The rectangle is
    // not used.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // Reads the corners from the animations, decides whether the bar is on
    // the screen and clamps the corners to it.
    void Advance(double time) override;
    // "Color" (integer, added byte by byte), the decimals "X1Start", "Y1Start",
    // "X2Start", "Y2Start", "X1End", "Y1End", "X2End", "Y2End" and "DrawType".
    // A text that names X1Start (with a value other than -1) starts a 4-second
    // ease-out of both corners from the start corners to the end corners; the
    // others keep their values for a later one.
    void SetParameters(const char* text) override;
    // Live: "Color", and the corners as absolute positions, "Left" and "Top"
    // (corner 1), "Right" and "Bottom" (corner 2, exclusive), in pixels: once
    // a sync track hands one, it takes the place of that coordinate of the
    // path for the rest of the bar's life (clamped to the screen as the path).
    void SetLive(int32_t index, LiveValue value) override;
    static constexpr const char* kParameterNames[] = {"Color",  "X1Start", "Y1Start", "X2Start", "Y2Start", "X1End",
                                                      "Y1End",  "X2End",   "Y2End",   "DrawType", "Left",  "Top",
                                                      "Right", "Bottom"};
    static constexpr LiveParameter kLive[] = {
        {"Color", LiveKind::Colour, 0, 0xFFFFFF, "0xRRGGBB, added byte by byte"},
        {"Left", LiveKind::Decimal, 0, 320, "pixels"},
        {"Top", LiveKind::Decimal, 0, 240, "pixels"},
        {"Right", LiveKind::Decimal, 0, 320, "pixels"},
        {"Bottom", LiveKind::Decimal, 0, 240, "pixels"},
    };
    static constexpr EffectFacts kFacts{
        .name = "Balken1", .layerType = 2, .parameterNames = kParameterNames, .live = kLive};

    Point2 Corner1() const { return corner1; }
    Point2 Corner2() const { return corner2; }
    bool Visible() const { return visible != 0; }

private:
    // The script's corners; X1Start = -1 means no new path is asked for.
    float x1Start = -1.0f, y1Start = 0, x2Start = 0, y2Start = 0;
    float x1End = 0, y1End = 0, x2End = 0, y2End = 0;
    Animation* corner1Motion;
    Animation* corner2Motion;
    Point2 corner1{0, 0};  // top left, pixels
    Point2 corner2{0, 0};  // bottom right, exclusive
    int32_t colour = 0xC00000;
    int32_t drawType = 1;
    int32_t visible = 0;
    // The corners' coordinates a sync track holds (left, top, right, bottom),
    // each from the first value it hands.
    float held[4] = {0, 0, 0, 0};
    bool holding[4] = {false, false, false, false};
};
