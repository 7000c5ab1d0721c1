// "Dots2": a hundred points moving along a slowly changing curve, each one
// repeated sixteen times around an ellipse centred on the screen, so the
// picture is a swirl of rings of dots. The last six positions of every point
// stay visible as a trail in darker shades. "blend" makes the points leave the
// curve and fly apart vertically.
//
// The curve's clock (the time of the first Advance of any Dots2) and its
// spread (which grows by 0.0001 per Advance of any Dots2) are shared by every
// instance for the whole run, so a later instance continues the motion.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "effects/common/dot-trail.h"

class Dots2 : public Effect {
public:
    Dots2(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~Dots2() override;

    // Every point of every generation, youngest generation first, each at 16
    // places around the ellipse through it. The rectangle is not used; column
    // 0 and row 0 are never drawn.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // Shifts the trail by one generation and moves the points. time: seconds
    // of the script clock.
    void Advance(double time) override;
    // "blend": any value other than 0 makes the points fly apart; 0 returns
    // them to the curve.
    void SetParameters(const char* text) override;
    // "Spread" (decimal, live): how far apart the points lie along the curve
    // (0.013 at first, growing by 0.0001 every Advance). Once handed, it is
    // held at that value, for every instance (it is shared), for the rest of
    // the run.
    void SetLive(int32_t index, LiveValue value) override;
    static constexpr const char* kParameterNames[] = {"blend", "Spread"};
    static constexpr LiveParameter kLive[] = {{"Spread", LiveKind::Decimal, 0, 1, "radians between points"}};
    static constexpr EffectFacts kFacts{
        .name = "Dots2", .layerType = 2, .parameterNames = kParameterNames, .live = kLive};
    // Puts the state shared by every instance back to its start (see
    // effects/run-state.h).
    static void ResetRunState();

    static constexpr int32_t kPoints = 100;
    static constexpr int32_t kPlaces = 16;  // around the ellipse
    static constexpr int32_t kGenerations = DotTrail<kPoints>::kGenerations;  // generation 0 and six of trail

    // x, y: offset from the screen centre, pixels; vy: fly-apart speed,
    // pixels per frame (generation 0 only).
    using Point = TrailDot;
    const Point& At(int32_t generation, int32_t index) const { return points[generation][index]; }
    const uint32_t* Colours() const { return points.Colours(); }

private:
    void PlaceGeneration(int32_t g, int32_t* place) const;

    // points[g] holds the positions of g calls of Advance ago.
    DotTrail<kPoints> points;
    // Generation g's pixel i * kPlaces + k: its point i at place k.
    TrailPixels<kPoints * kPlaces> placed;
    int32_t state = 0;  // "blend"
};
