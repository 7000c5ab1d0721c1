// The scaling modes' own cost per frame on a 1920x1080 screen, as the
// software path pays it: integer (1280x960, the streamed whole-number
// scaler), sharp and crt (1440x1080). The output is flushed from the caches
// before each frame (untimed), as the player finds its window surface.
#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <cstdlib>
#include <vector>

#include "Base/Platform/sdl/scaler.h"
#include "Base/Platform/sdl/upscale.h"

namespace {

constexpr int32_t kWidth = 320, kHeight = 240, kScreenW = 1920, kScreenH = 1080;

void Run(benchmark::State& state, ScaleMode mode) {
    std::vector<uint32_t> frame((size_t)kWidth * kHeight);
    for (size_t i = 0; i < frame.size(); i++) frame[i] = (uint32_t)(i * 2654435761u);
    PictureRect place = PlacePicture(mode, kScreenW, kScreenH, kWidth, kHeight);
    int32_t pitch = kScreenW * 4;
    size_t bytes = (size_t)pitch * kScreenH;
    uint32_t* screen = (uint32_t*)aligned_alloc(64, bytes);
    uint32_t* corner = screen + (size_t)place.y * kScreenW + place.x;
    std::vector<uint32_t> row((size_t)place.w);
    SharpScratch scratch;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < bytes; i += 64) _mm_clflush((const uint8_t*)screen + i);
        _mm_mfence();
        state.ResumeTiming();
        if (mode == ScaleMode::Integer)
            ScaleUpWholeStreamed(frame.data(), kWidth * 4, kWidth, kHeight, corner, pitch, place.w / kWidth,
                                 row.data());
        else
            ScaleSharp(frame.data(), kWidth * 4, kWidth, kHeight, corner, pitch, place.w, place.h,
                       mode == ScaleMode::Crt, &scratch);
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
    free(screen);
}

void BM_Integer1080(benchmark::State& state) { Run(state, ScaleMode::Integer); }
void BM_Sharp1080(benchmark::State& state) { Run(state, ScaleMode::Sharp); }
void BM_Crt1080(benchmark::State& state) { Run(state, ScaleMode::Crt); }

BENCHMARK(BM_Integer1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharp1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crt1080)->Unit(benchmark::kMillisecond);

}  // namespace
