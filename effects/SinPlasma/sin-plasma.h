// "SinPlasma": a full-screen plasma in shades of blue, the sum of four sine
// waves (two along the rows, two down the screen) whose phases and
// frequencies drift a little every frame. One value per 4 x 4 block, from
// integer tables. Layer type 1: a background.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"

class SinPlasma : public Effect {
public:
    // "Speed" (decimal, live): how far the phases move a frame, 1 (the
    // default) being the plasma's own step; 0 holds it still, negative runs
    // it back. Every block of the frame is painted.
    static constexpr const char* kParameterNames[] = {"Speed"};
    static constexpr LiveParameter kLive[] = {{"Speed", LiveKind::Decimal, -8, 8, "steps a frame"}};
    static constexpr EffectFacts kFacts{
        .name = "SinPlasma", .layerType = 1, .parameterNames = kParameterNames, .coversFrame = true, .live = kLive};
    SinPlasma(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~SinPlasma() override;
    SinPlasma(const SinPlasma&) = delete;
    SinPlasma& operator=(const SinPlasma&) = delete;

    // Overwrites all 320 x 240 pixels (the rectangle is not used), then moves
    // the phases one step: the animation runs one step per drawn frame.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // The phases move one step as in Draw, unpainted.
    void DrawUnseen(uint32_t*, int32_t) override { StepFrame(); }
    void Advance(double) override {}
    void SetParameters(const char* text) override;
    void SetLive(int32_t, LiveValue value) override { speed = value.decimal; }

    static constexpr int32_t kSinePeriod = 32768;   // sine entries per period
    static constexpr int32_t kSineAmplitude = 1500;
    static constexpr int32_t kLevelCount = 12001;   // sums 0 .. 12000
    static constexpr int32_t kBlock = 4;            // pixels per block side

    // Table entries, for tests.
    int32_t Sine(int32_t k) const { return sine[k & (kSinePeriod - 1)]; }
    int32_t Level(int32_t v) const { return level[v]; }

private:
    void StepFrame();

    // sine[k] = round(1500 * sin(2 pi k / 32768)), one period (128 KiB): an
    // index is wrapped with k & 32767. (Twenty periods, to spare the wrapping,
    // took 2.5 MiB an instance, and an ended instance lives to the program's
    // end.) level[v] = round(v * 180 / 12001):
    // the blue byte (0 .. 180) of a sum v. Both 32-byte aligned inside blocks
    // from the memory manager.
    void* sineBlock;
    void* levelBlock;
    int32_t* sine;
    int32_t* level;

    // Phases, indices into one sine period (0 .. 32767): a1, a2 start the two
    // column waves, a3, a4 the two row waves; b0, b1 step the column waves
    // along a row, b2, b3 step their starts from row to row, b4, b5 step the
    // row waves from row to row.
    int32_t a[4] = {5670, 4360, 1240, 9540};
    int32_t b[6] = {0, 17540, 5420, 2540, 26470, 10000};
    // The frames' steps so far, each of `speed`: the phases are the start
    // phases plus this many steps, so whole steps (speed 1) give exactly the
    // integer sums a frame-by-frame step would.
    double travelled = 0;
    float speed = 1;
};
