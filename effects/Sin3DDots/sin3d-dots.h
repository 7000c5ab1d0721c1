// "Sin3DDots": a turning cloud of 200 points in perspective around the screen
// position (240, 170), with a trail of its six previous positions in darker
// shades; every dot is drawn through a fixed sine warp of the screen. The
// cloud comes from the shared random numbers seeded with 42, so it is the same
// on every run. No parameters.
#pragma once

#include <cstdint>

#include "Base/System/FlatEngine/vecmath.h"
#include "Base/System/effect.h"
#include "effects/common/dot-trail.h"

class Sin3DDots : public Effect {
public:
    static constexpr EffectFacts kFacts{"Sin3DDots", 2, {}};  // reads no parameters
    Sin3DDots(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~Sin3DDots() override;

    // Every dot of every generation, youngest first, each moved by the warp
    // and rounded to the nearest pixel. The rectangle is not used.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // One turning step per call (the time is not used): shifts the trail and
    // projects the turned cloud into generation 0.
    void Advance(double time) override;

    static constexpr int32_t kPoints = 200;
    static constexpr int32_t kGenerations = DotTrail<kPoints>::kGenerations;

    using ScreenPoint = TrailDot;  // x, y: pixels, before the warp
    const ScreenPoint& At(int32_t generation, int32_t index) const { return screen[generation][index]; }
    const Vector3& CloudPoint(int32_t index) const { return cloud[index]; }
    const uint32_t* Colours() const { return screen.Colours(); }

private:
    void WarpGeneration(int32_t g, int32_t* warped) const;

    // screen[g] holds the projected positions of g calls of Advance ago.
    DotTrail<kPoints> screen;
    // Generation g's pixel i: screen[g][i] through the warp.
    TrailPixels<kPoints> warped;
    Vector3 cloud[kPoints];  // each component in -5 .. 5
    float angleA = 0, angleB = 0, angleC = 0;  // radians
};
