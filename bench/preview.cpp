// The preview's reaction times on the real show, played from data/ and
// build/data-gen with a null sound on the headless display: a reload (the
// check in the process, the fresh start and the replay) at 10 s,
// 90 s and the last frame, and a Page Down seek from the start to the last
// pattern. What the author waits for after a save is a reload plus the
// quiet wait of SaveSettler::kQuietSeconds (0.1 s).
#include <benchmark/benchmark.h>

#include <memory>

#include "Base/OpenShow.h"
#include "Base/Platform/backends.h"
#include "Base/PreviewCore.h"
#include "Base/System/timer.h"

namespace {

PreviewCore& Session() {
    static std::unique_ptr<PreviewCore> core;
    if (!core) {
        Clock::UseVirtual();
        DisplayOptions options;
        options.headless = true;
        // The program's own start-up, on the headless display (lives to the process end).
        OpenShow* show = new OpenShow("", {LUMORA_SOURCE_DIR "/data", LUMORA_BINARY_DIR "/data-gen"}, true, options,
                                      CreateHeadlessDisplay(), CreateNullSound());
        core = std::make_unique<PreviewCore>(show->GetSound(), nullptr, nullptr, ReadMusicMarks);
        ShowFault error;
        if (!core->Start(0, &error)) abort();
    }
    return *core;
}

void BM_ReloadAt(benchmark::State& state) {
    PreviewCore& session = Session();
    session.SeekTo(state.range(0));
    for (auto _ : state) {
        if (!session.Reload()) state.SkipWithError("the show has a fault");
    }
    state.counters["frame"] = (double)session.Frame();
}
// 10 s, 90 s, and past the end: the last frame.
BENCHMARK(BM_ReloadAt)->Arg(700)->Arg(6300)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Every 10 s of the show, for the worst point (--benchmark_filter=Sweep).
void BM_ReloadSweep(benchmark::State& state) { BM_ReloadAt(state); }
BENCHMARK(BM_ReloadSweep)->DenseRange(350, 12950, 700)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageDownToTheLastPattern(benchmark::State& state) {
    PreviewCore& session = Session();
    for (auto _ : state) {
        state.PauseTiming();
        session.SeekTo(0);
        state.ResumeTiming();
        session.SeekTo(session.LastPatternFrame());
    }
    state.counters["frame"] = (double)session.Frame();
}
BENCHMARK(BM_PageDownToTheLastPattern)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
