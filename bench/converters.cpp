// The row converters on a whole 320x240 frame per iteration (240 rows of 320
// pixels, as the display calls them), beside SDL_ConvertPixels doing the same
// conversion in one call.
#include <benchmark/benchmark.h>

#include <vector>

#include "Base/System/display-backend.h"
#include "Base/Platform/sdl/sdl-pixels.h"
#include "Base/System/convert.h"
#include "Base/System/effect.h"

namespace {

// Times each row converter against SDL_ConvertPixels for the same target format, on one
// screen-sized frame of pseudo-random pixels. Each kLayouts entry pairs a converter with the
// PixelLayout that describes its output to SDL. Register runs during static initialisation through
// kRegistered and registers one benchmark of each kind per entry before the benchmark library's
// main runs.
constexpr int32_t kWidth = kScreenWidth, kHeight = kScreenHeight;

struct Layout {
    const char* name;
    Converter convert;
    PixelLayout layout;
};

// Bit depth first, then the masks; each Swapped entry has the red and blue masks exchanged
// relative to its plain partner.
const Layout kLayouts[] = {
    {"Copy32", ConvertCopy32, {32, 0x00FF0000, 0x0000FF00, 0x000000FF}},
    {"Swap32", ConvertSwap32, {32, 0x000000FF, 0x0000FF00, 0x00FF0000}},
    {"Pack24", ConvertPack24, {24, 0xFF0000, 0x00FF00, 0x0000FF}},
    {"Pack24Swapped", ConvertPack24Swapped, {24, 0x0000FF, 0x00FF00, 0xFF0000}},
    {"565", Convert565, {16, 0xF800, 0x07E0, 0x001F}},
    {"565Swapped", Convert565Swapped, {16, 0x001F, 0x07E0, 0xF800}},
    {"555", Convert555, {16, 0x7C00, 0x03E0, 0x001F}},
    {"555Swapped", Convert555Swapped, {16, 0x001F, 0x03E0, 0x7C00}},
};

std::vector<uint32_t> MakeFrame() {
    std::vector<uint32_t> frame(kWidth * kHeight);
    // The fixed seed means every benchmark converts the same frame; the top byte of each pixel is
    // random as well, not cleared.
    uint32_t state = 42;
    for (uint32_t& p : frame) {
        state = state * 214013 + 2531011;
        p = state;
    }
    return frame;
}

void BM_Converter(benchmark::State& state, const Layout* layout) {
    std::vector<uint32_t> frame = MakeFrame();
    // Rows are packed without padding: 320 pixels at 24 bits give a pitch of 960 bytes, and at 16
    // bits 640.
    int32_t pitch = kWidth * layout->layout.bits / 8;
    std::vector<uint8_t> surface((size_t)pitch * kHeight);
    for (auto _ : state) {
        const uint32_t* source = frame.data();
        uint8_t* destination = surface.data();
        for (int32_t y = 0; y < kHeight; y++) {
            // One call per row, as the display makes them, so the cost of each call is part of the
            // figure.
            layout->convert(destination, source, kWidth);
            source += kWidth;
            destination += pitch;
        }
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_SdlConvertPixels(benchmark::State& state, const Layout* layout) {
    std::vector<uint32_t> frame = MakeFrame();
    int32_t pitch = kWidth * layout->layout.bits / 8;
    std::vector<uint8_t> surface((size_t)pitch * kHeight);
    for (auto _ : state) {
        // The source pitch is 4 bytes a pixel; a false return marks the run as skipped instead of
        // timing a failed conversion.
        if (!ConvertPixelsSdl(frame.data(), kWidth * 4, surface.data(), pitch, kWidth, kHeight,
                              layout->layout)) {
            state.SkipWithError("SDL_ConvertPixels refused the layout");
            break;
        }
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

int Register() {
    for (const Layout& layout : kLayouts) {
        // Each benchmark gets a pointer into the static kLayouts array, which outlives every run.
        benchmark::RegisterBenchmark((std::string("Converter/") + layout.name).c_str(), BM_Converter, &layout);
        benchmark::RegisterBenchmark((std::string("SdlConvertPixels/") + layout.name).c_str(),
                                     BM_SdlConvertPixels, &layout);
    }
    return 0;
}
const int kRegistered = Register();

}  // namespace
