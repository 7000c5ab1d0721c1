// The per-frame cost (Advance plus Draw) of the picture effects, with
// pictures of the show's sizes written to a scratch folder. The frame budget
// is 1/70 s; each effect should take at most 5% of it, 0.7 ms.
//
// Effects that read the frame buffer (PlasmaBlender, PlasmaExploder) get a
// fresh blue picture beneath them every frame; that copy is counted in their
// time (BM_FrameCopy measures it alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Base/System/controller.h"
#include "effects/Gfx1/gfx1.h"
#include "effects/Gfx2/gfx2.h"
#include "effects/MusikerListLogo/musiker-list-logo.h"
#include "effects/PlasmaBlender/plasma-blender.h"
#include "effects/PlasmaExploder/plasma-exploder.h"
#include "effects/Presents/presents.h"
#include "effects/SinPlasma/sin-plasma.h"
#include "tests/System/resources/file-images.h"

namespace {

// A 32-bit TGA of a picture with short transparent gaps.
void WritePicture(const std::string& path, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            pixels.push_back((x * 7 + y * 3) % 23 < 2 ? 0 : 0x00C08040u + (uint32_t)(x ^ y));
    std::vector<unsigned char> bytes = TgaFile::TopDown(width, height, pixels).Bytes();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The show's pictures at their sizes, in a scratch folder made the current
// one (the effects read names no archive holds from there).
void UsePictures() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("lumora-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "intro");
    std::filesystem::current_path(folder);
    WritePicture("intro/velmorlow.tga", 240, 60);
    for (const char* letter : {"p", "r", "e", "s", "n", "t"}) WritePicture(std::string("intro/") + letter + ".tga", 28, 32);
    WritePicture("intro/musician.tga", 236, 102);
    WritePicture("intro/instruments.tga", 80, 110);
    WritePicture("intro/greetssmall.tga", 82, 82);
}

// A blue-only picture with every level 0 .. 255 (what SinPlasma leaves).
std::vector<uint32_t> BluePicture() {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    for (size_t k = 0; k < frame.size(); k++) frame[k] = (uint32_t)((k * 37) % 181);
    return frame;
}

void BM_FrameCopy(benchmark::State& state) {
    std::vector<uint32_t> beneath = BluePicture(), frame(beneath.size());
    for (auto _ : state) {
        memcpy(frame.data(), beneath.data(), frame.size() * 4);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_FrameCopy);

void BM_SinPlasma(benchmark::State& state) {
    SinPlasma plasma(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    for (auto _ : state) {
        plasma.Advance(0.0);
        plasma.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_SinPlasma);

// The full logo tested and drawn over every pixel (level 255).
void BM_PlasmaBlender(benchmark::State& state) {
    UsePictures();
    PlasmaBlender blender(0, 0, kScreenWidth, kScreenHeight);
    blender.SetParameters("Logoposx: 40 Logoposy: 90");
    blender.Advance(1.0);
    std::vector<uint32_t> beneath = BluePicture(), frame(beneath.size());
    for (auto _ : state) {
        memcpy(frame.data(), beneath.data(), frame.size() * 4);
        blender.Advance(100.0);
        blender.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_PlasmaBlender);

// The heaviest frames: at level 255 the first frame sends 9,999 pixels off
// as particles; the next 99 move all of them. Each run of 100 frames starts
// with a new effect (made outside the timing); the figure is per frame.
void BM_PlasmaExploder(benchmark::State& state) {
    UsePictures();
    std::vector<uint32_t> beneath = BluePicture(), frame(beneath.size());
    const int32_t kFrames = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        PlasmaExploder* exploder = new PlasmaExploder(0, 0, kScreenWidth, kScreenHeight);
        exploder->SetParameters("LogoposX: 40 LogoposY: 90");
        exploder->Advance(1.0);
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; f++) {
            memcpy(frame.data(), beneath.data(), frame.size() * 4);
            exploder->Advance(100.0);
            exploder->Draw(frame.data(), kScreenWidth);
            benchmark::DoNotOptimize(frame.data());
        }
        state.PauseTiming();
        delete exploder;
        state.ResumeTiming();
    }
    state.counters["per_frame"] =
        benchmark::Counter((double)kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlasmaExploder)->Arg(1)->Arg(100);

// Arriving letters blended with an opacity of about 0.5 (the costlier way):
// the step in is so small that the arrival lasts the whole run.
void BM_Presents(benchmark::State& state) {
    UsePictures();
    Presents presents(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame = BluePicture();
    // The sequence is shared by every Presents: half way in once, then
    // (nearly) no further.
    static bool halfWay = false;
    if (!halfWay) {
        presents.SetParameters("Step1: 0.5");
        presents.Draw(frame.data(), kScreenWidth);
        halfWay = true;
    }
    presents.SetParameters("Step1: 0.0000001");
    for (auto _ : state) {
        presents.Advance(1.0);
        presents.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_Presents);

// A sliding picture in place (its way in over).
template <class E>
void BM_Sliding(benchmark::State& state) {
    UsePictures();
    E effect(0, 0, kScreenWidth, kScreenHeight);
    static float clock = 0;
    clock += 2.0f;
    gAnimationList.Update(clock);
    std::vector<uint32_t> frame = BluePicture();
    for (auto _ : state) {
        effect.Advance(2.0);
        effect.Draw(frame.data(), kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_Sliding<MusikerListLogo>)->Name("BM_MusikerListLogo");
BENCHMARK(BM_Sliding<Gfx1>)->Name("BM_Gfx1");
BENCHMARK(BM_Sliding<Gfx2>)->Name("BM_Gfx2");

}  // namespace
