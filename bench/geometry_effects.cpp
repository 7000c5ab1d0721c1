// The per-frame cost (Advance plus Draw) of the line, dot and bar effects,
// against a budget of 5% of a 1/70 s frame (0.71 ms each); and the Plasma's
// Advance.
#include <benchmark/benchmark.h>

#include <vector>

#include "Base/System/controller.h"
#include "effects/Balken1/balken1.h"
#include "effects/Dots2/dots2.h"
#include "effects/Lines/lines.h"
#include "effects/Plasma/plasma.h"
#include "effects/Sin3DDots/sin3d-dots.h"

namespace {

// Advance and Draw once per iteration, the script clock moving 1/70 s each
// time, over a frame that is never cleared (as in the show, where a
// background effect would clear it).
template <class E>
void RunFrames(benchmark::State& state, E& effect) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, 0x00101020);
    double time = 1.0;
    for (auto _ : state) {
        time += 1.0 / 70;
        gAnimationList.Update((float)time);
        effect.Advance(time);
        effect.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}

void BM_LinesFrame(benchmark::State& state) {
    Lines lines(0, 0, kScreenWidth, kScreenHeight);
    RunFrames(state, lines);
}
BENCHMARK(BM_LinesFrame);

void BM_Dots2Frame(benchmark::State& state) {
    Dots2 dots(0, 0, kScreenWidth, kScreenHeight);
    RunFrames(state, dots);
}
BENCHMARK(BM_Dots2Frame);

void BM_Sin3DDotsFrame(benchmark::State& state) {
    Sin3DDots dots(0, 0, kScreenWidth, kScreenHeight);
    RunFrames(state, dots);
}
BENCHMARK(BM_Sin3DDotsFrame);

// The bar at rest (120 x 75 pixels), adding its colour.
void BM_Balken1AddFrame(benchmark::State& state) {
    Balken1 bar(0, 0, kScreenWidth, kScreenHeight);
    gAnimationList.Update(100.0f);
    RunFrames(state, bar);
}
BENCHMARK(BM_Balken1AddFrame);

// The whole screen, shifting pixel pairs.
void BM_Balken1ShiftFullScreenFrame(benchmark::State& state) {
    Balken1 bar(0, 0, kScreenWidth, kScreenHeight);
    bar.SetParameters("X1Start: 0 Y1Start: 0 X2Start: 320 Y2Start: 240 X1End: 0 Y1End: 0 X2End: 320 "
                      "Y2End: 240 DrawType: 2");
    RunFrames(state, bar);
}
BENCHMARK(BM_Balken1ShiftFullScreenFrame);

void BM_PlasmaAdvance(benchmark::State& state) {
    Plasma plasma(0, 0, kScreenWidth, kScreenHeight);
    for (auto _ : state) plasma.Advance(0.0);
}
BENCHMARK(BM_PlasmaAdvance);

}  // namespace
