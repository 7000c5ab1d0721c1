// The window's whole-number enlargement of a 320x240 frame to 960x720 (the
// default window), plain loop against streaming stores. The streamed one
// exists because the window surface is written once a frame and never read
// back, while the 14 ms between frames leave the cache to others: each
// iteration here starts with the surface flushed from every cache level
// (untimed), as the player finds it.
#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <cstdlib>
#include <vector>

#include "Base/Platform/sdl/upscale.h"

namespace {

constexpr int32_t kWidth = 320, kHeight = 240, kFactor = 3;

void Run(benchmark::State& state, bool streamed) {
    std::vector<uint32_t> frame((size_t)kWidth * kHeight);
    for (size_t i = 0; i < frame.size(); i++) frame[i] = (uint32_t)(i * 2654435761u);
    int32_t outPitch = kWidth * kFactor * 4;
    // 16-byte aligned, as SDL's surfaces are.
    uint32_t* out = (uint32_t*)aligned_alloc(64, (size_t)outPitch * kHeight * kFactor);
    std::vector<uint32_t> row((size_t)kWidth * kFactor);
    size_t outBytes = (size_t)outPitch * kHeight * kFactor;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < outBytes; i += 64) _mm_clflush((const uint8_t*)out + i);
        _mm_mfence();
        state.ResumeTiming();
        if (streamed)
            ScaleUpWholeStreamed(frame.data(), kWidth * 4, kWidth, kHeight, out, outPitch, kFactor, row.data());
        else
            ScaleUpWhole(frame.data(), kWidth * 4, kWidth, kHeight, out, outPitch, kFactor);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)outPitch * kHeight * kFactor);
    free(out);
}

void BM_ScaleUpPlain(benchmark::State& state) { Run(state, false); }
void BM_ScaleUpStreamed(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_ScaleUpPlain);
BENCHMARK(BM_ScaleUpStreamed);

}  // namespace
