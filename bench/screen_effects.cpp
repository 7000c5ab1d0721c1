// The per-frame cost of the simple full-screen effects, beside memset and
// memcpy of a frame: the speed of memory, which a fill or a copy should reach.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "effects/Plasma/plasma.h"
#include "effects/ScreenClearer/screen-clearer.h"
#include "effects/WhiteBlend/white-blend.h"

namespace {

// Advance is called with a constant time of 0.0, so each round times only the plasma's per-frame
// update and never the drawing.
void BM_PlasmaAdvance(benchmark::State& state) {
    Plasma plasma(0, 0, kScreenWidth, kScreenHeight);
    for (auto _ : state) plasma.Advance(0.0);
}
BENCHMARK(BM_PlasmaAdvance);

// One Advance before the loop sets the plasma's state up. After that, each round times a Draw of
// that same state into a full-screen frame.
void BM_PlasmaDraw(benchmark::State& state) {
    Plasma plasma(0, 0, kScreenWidth, kScreenHeight);
    plasma.Advance(0.0);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    for (auto _ : state) {
        plasma.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_PlasmaDraw);

// The colour is set once outside the loop, so each round times only the clear of one full frame.
void BM_ScreenClearerDraw(benchmark::State& state) {
    ScreenClearer clearer(0, 0, kScreenWidth, kScreenHeight);
    clearer.SetParameters("Color: 1054792");
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    for (auto _ : state) {
        clearer.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_ScreenClearerDraw);

// This is the floor a fill can reach: frame.size() * 4 bytes, all set to 0x10.
void BM_MemsetFrame(benchmark::State& state) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    for (auto _ : state) {
        memset(frame.data(), 0x10, frame.size() * 4);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_MemsetFrame);

// This is the floor a copy can reach. Its cost is also what BM_WhiteBlendDraw pays for its timed
// per-round copy.
void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> from(kScreenWidth * kScreenHeight, 0x101010), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MemcpyFrame);

// A mid-fade level over a varied picture: the saturating add on every byte.
void BM_WhiteBlendDraw(benchmark::State& state) {
    WhiteBlend blend(0, 0, kScreenWidth, kScreenHeight);
    // Sixty Advance calls before timing step the blend to a level partway through its fade.
    for (int i = 0; i < 60; i++) blend.Advance(0.0);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    // This gives a varied picture with the top byte cleared, so the blend meets different byte
    // values across the frame.
    for (size_t k = 0; k < frame.size(); k++) frame[k] = (uint32_t)(k * 2654435761u) & 0x00FFFFFF;
    for (auto _ : state) {
        // Draw changes the pixels in place, so each round blends a fresh copy of the same picture
        // rather than the previous round's result. The copy's time is counted in the result.
        std::vector<uint32_t> copy = frame;
        blend.Draw(copy.data(), kScreenWidth);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_WhiteBlendDraw);

}  // namespace
