// The per-frame cost of the simple full-screen effects.
#include <benchmark/benchmark.h>

#include <vector>

#include "effects/Plasma/plasma.h"
#include "effects/ScreenClearer/screen-clearer.h"
#include "effects/WhiteBlend/white-blend.h"

namespace {

void BM_PlasmaAdvance(benchmark::State& state) {
    Plasma plasma(0, 0, kScreenWidth, kScreenHeight);
    for (auto _ : state) plasma.Advance(0.0);
}
BENCHMARK(BM_PlasmaAdvance);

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

// A mid-fade level over a varied picture: the saturating add on every byte.
void BM_WhiteBlendDraw(benchmark::State& state) {
    WhiteBlend blend(0, 0, kScreenWidth, kScreenHeight);
    for (int i = 0; i < 60; i++) blend.Advance(0.0);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    for (size_t k = 0; k < frame.size(); k++) frame[k] = (uint32_t)(k * 2654435761u) & 0x00FFFFFF;
    for (auto _ : state) {
        std::vector<uint32_t> copy = frame;
        blend.Draw(copy.data(), kScreenWidth);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_WhiteBlendDraw);

}  // namespace
