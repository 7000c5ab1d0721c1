// Loading the show's script: placed on the music ("@5:0", timed by the
// module's own clock, which answers from a libopenmpt instance of its own),
// against the same show written with delays. Each round starts from nothing:
// a fresh clock, so no answer of an earlier round is reused.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Base/Platform/openmpt/sound-module.h"
#include "Base/System/fx-processor.h"

namespace {

std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_LoadScriptWithDelays(benchmark::State& state) {
    if (chdir(LUMORA_SOURCE_DIR "/tests/show") != 0) abort();
    for (auto _ : state) {
        gFxProcessor.ResetRun();
        gFxProcessor.SetMusicClock(nullptr);
        gFxProcessor.LoadScript("velmor-delays.script");
    }
    gFxProcessor.ResetRun();
}
BENCHMARK(BM_LoadScriptWithDelays)->Unit(benchmark::kMillisecond);

// The clock's own module instance is made in the round too: a run pays it
// beside the player's.
void BM_LoadScriptOnTheMusic(benchmark::State& state) {
    std::string module = ReadWhole(LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod");
    if (module.empty() || chdir(LUMORA_SOURCE_DIR "/data") != 0) abort();
    for (auto _ : state) {
        ModuleClock clock;
        clock.Load(module.data(), (int32_t)module.size());
        gFxProcessor.ResetRun();
        gFxProcessor.SetMusicClock(&clock);
        gFxProcessor.LoadScript("velmor.script");
        gFxProcessor.SetMusicClock(nullptr);
    }
    gFxProcessor.ResetRun();
}
BENCHMARK(BM_LoadScriptOnTheMusic)->Unit(benchmark::kMillisecond);

}  // namespace
