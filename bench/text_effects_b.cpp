// The per-frame cost (Advance plus Draw) of the text effects SplineScroller,
// EdgeScroller, Schriften and Sprites, each at its busiest: every glyph of the
// scroller font lit, Schriften darkening the picture under its letters,
// Sprites' letters on the screen. The data files are written to a scratch
// folder first, since the effects open them by name.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/Schriften/schriften.h"
#include "effects/Scroller/edge-scroller.h"
#include "effects/Scroller/spline-scroller.h"
#include "effects/Sprites/sprites.h"
#include "tests/System/resources/file-images.h"

namespace {

void WriteFile(const char* name, const std::vector<unsigned char>& bytes) {
    FILE* f = fopen(name, "wb");
    if (!f) abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A ".dat" font of 12 x 16 glyphs with a soft edge for every printable code.
std::vector<unsigned char> Font() {
    FontFile font;
    for (int code = 21; code <= 127; code++) {
        font[code].height = 16;
        if (code <= 32) continue;
        font[code].width = 12;
        for (int i = 0; i < 12 * 16; i++)
            font[code].bytes.push_back((i * 37 + code) % 3 == 0 ? 255 : (unsigned char)(i % 200));
    }
    return font.Bytes();
}

struct ScratchData {
    ScratchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) abort();
        folder = pattern;
        std::filesystem::current_path(folder);
        WriteFile("future88.img", std::vector<unsigned char>(2560, 0xFF));
        WriteFile("gogofontbig.dat", Font());
        WriteFile("gogofont10.dat", Font());
        std::filesystem::create_directory("intro");
        TgaFile tga;
        tga.width = 320;
        tga.height = 240;
        tga.pixels.clear();
        for (int i = 0; i < 320 * 240; i++) tga.pixels.push_back(0xFF000000u | (uint32_t)(i * 2654435761u >> 8));
        WriteFile("intro/ten2.tga", tga.Bytes());
    }
    ~ScratchData() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};
ScratchData& Data() {
    static ScratchData data;
    return data;
}

// One frame per iteration at 70 frames a second.
template <class E>
void RunFrames(benchmark::State& state, E& effect, double start, void (*prepare)(E&) = nullptr) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, 0x00203040);
    int64_t n = 0;
    for (auto _ : state) {
        if (prepare) prepare(effect);
        effect.Advance(start + (double)n++ / 70.0);
        effect.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}

void BM_SplineScroller(benchmark::State& state) {
    Data();
    SplineScroller effect(0, 0, kScreenWidth, kScreenHeight);
    RunFrames(state, effect, 0.0);
}
BENCHMARK(BM_SplineScroller);

void BM_EdgeScroller(benchmark::State& state) {
    Data();
    EdgeScroller effect(0, 0, kScreenWidth, kScreenHeight);
    RunFrames(state, effect, 0.0);
}
BENCHMARK(BM_EdgeScroller);

// Past 12 s: the picture copy, the darkening of every byte and 13 blended letters.
void BM_Schriften(benchmark::State& state) {
    Data();
    Schriften effect(0, 0, kScreenWidth, kScreenHeight);
    effect.Advance(1.0);  // the shared start time
    RunFrames(state, effect, 1.0 + 12.5);
}
BENCHMARK(BM_Schriften);

// Rising and standing letters; a new run whenever the last one has ended.
void BM_Sprites(benchmark::State& state) {
    Data();
    Sprites effect(0, 0, kScreenWidth, kScreenHeight);
    RunFrames<Sprites>(state, effect, 1.0, [](Sprites& e) {
        if (e.State() == 0) e.SetParameters("start: 1");
    });
}
BENCHMARK(BM_Sprites);

}  // namespace
