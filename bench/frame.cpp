// One whole headless frame of a show with the Plasma effect: the sequencer's
// AdvanceAll and DrawAll, and the display's Present (row conversion into the
// headless 32-bit surface). No sound, no pacing.
#include <benchmark/benchmark.h>

#include "Base/Platform/backends.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/effect.h"
#include "Base/System/fx-processor.h"
#include "Base/System/layer.h"
#include "Base/System/timer.h"

namespace {

// The display is initialised once per process, as in the program.
void SetUpShow() {
    static bool done = false;
    if (done) return;
    done = true;
    Clock::UseVirtual();
    gDisplay.SetResolution(kScreenWidth, kScreenHeight);
    gDisplay.SetWindowed(false);
    DisplayOptions options;
    options.headless = true;
    gDisplay.SetOptions(options);
    gDisplay.SetBackend(CreateHeadlessDisplay());
    new FlatRenderer();  // registers with the display; lives to the process end
    gDisplay.Init();
    // Plasma as the script would start it; nothing if it is not registered.
    gFxProcessor.CreateInstance("Plasma", BasePriority("Plasma"), 1);
}

void BM_HeadlessFrame(benchmark::State& state) {
    SetUpShow();
    double time = 0;
    for (auto _ : state) {
        gFxProcessor.AdvanceAll(time);
        uint32_t* pixels = gDisplay.LockFrameBuffer();
        gFxProcessor.DrawAll(pixels, gDisplay.FrameBufferRowLength());
        gDisplay.UnlockFrameBuffer();
        gDisplay.Present();
        time += kFrameSeconds;
    }
    state.counters["instances"] = gFxProcessor.InstanceCount();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

// The display's share of a frame: Present alone, on the same frame buffer.
void BM_HeadlessPresent(benchmark::State& state) {
    SetUpShow();
    for (auto _ : state) gDisplay.Present();
}
BENCHMARK(BM_HeadlessPresent)->Unit(benchmark::kMicrosecond);

}  // namespace
