// The SDL window on SDL's dummy driver, which renders in software: the
// picture must reach the window's surface scaled, in the window's format.
// Reads that surface back through SDL (allowed here: a test of the platform
// layer itself).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/Platform/sdl/scaler.h"
#include "Base/System/display-backend.h"
#include "Base/System/layer.h"

namespace {

constexpr int32_t kWidth = 320, kHeight = 240;

uint32_t PatternPixel(int32_t x, int32_t y) { return (uint32_t)((x * 7) & 0xFF) << 16 | (uint32_t)((y * 5) & 0xFF) << 8 | (uint32_t)((x + y) & 0xFF); }

// Opens the dummy window, draws the pattern through Lock (0x00RRGGBB, or
// 0x00BBGGRR for a bgr layout), shows it and returns the window's surface.
SDL_Surface* ShowPattern(DisplayBackend* display, bool windowed, const DisplayOptions& options) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!display->Open("test", kWidth, kHeight, windowed, options)) return nullptr;
    void* pixels = nullptr;
    int32_t pitch = 0;
    if (!display->Lock(&pixels, &pitch)) return nullptr;
    for (int32_t y = 0; y < kHeight; y++) {
        uint32_t* row = (uint32_t*)((uint8_t*)pixels + (int64_t)y * pitch);
        for (int32_t x = 0; x < kWidth; x++) {
            uint32_t p = PatternPixel(x, y);
            row[x] = options.bgr ? ((p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16)) : p;
        }
    }
    display->Unlock();
    display->Show();
    SDL_Window* window = SDL_GetWindowFromID(1);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

// The window surface's pixel as 0x00RRGGBB.
uint32_t WindowPixel(SDL_Surface* surface, int32_t x, int32_t y) {
    uint32_t raw;
    memcpy(&raw, (uint8_t*)surface->pixels + (int64_t)y * surface->pitch + x * 4, 4);
    Uint8 r, g, b;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (uint32_t)r << 16 | (uint32_t)g << 8 | b;
}

// Windowed at a whole scale, in the window's own layout (our scaler) and in
// another one (SDL's converting blit): every window pixel is its block's.
TEST(SdlDisplay, WindowShowsEveryPixelScaled) {
    for (bool bgr : {false, true}) {
        SCOPED_TRACE(bgr ? "bgr layout" : "window's layout");
        DisplayOptions options;
        options.scale = 3;
        options.bgr = bgr;
        std::unique_ptr<DisplayBackend> display(CreateSdlDisplay());
        SDL_Surface* surface = ShowPattern(display.get(), true, options);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        ASSERT_EQ(surface->w, kWidth * 3);
        ASSERT_EQ(surface->h, kHeight * 3);
        ASSERT_EQ(SDL_BYTESPERPIXEL(surface->format->format), 4);
        for (int32_t y = 0; y < surface->h; y++)
            for (int32_t x = 0; x < surface->w; x++)
                ASSERT_EQ(WindowPixel(surface, x, y), PatternPixel(x / 3, y / 3)) << x << "," << y;
        display->Close();
    }
}

// Draws a pattern shifted by `shift` on the rows [first, last) through Lock
// and shows it (32 bits, red high).
void RedrawRows(DisplayBackend* display, int32_t first, int32_t last, int32_t shift) {
    void* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(display->Lock(&pixels, &pitch));
    for (int32_t y = first; y < last; y++) {
        uint32_t* row = (uint32_t*)((uint8_t*)pixels + (int64_t)y * pitch);
        for (int32_t x = 0; x < kWidth; x++) row[x] = PatternPixel(x + shift, y);
    }
    display->Unlock();
    display->Show();
}

void PressAltEnter(DisplayBackend* display) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
    display->PumpEvents();
}

// Only changed rows are sent again; the window must still show the whole
// current picture, also after the window surface was made anew (full screen
// and back) while the picture stayed the same.
TEST(SdlDisplay, WindowFollowsChangedRowsAndNewSurfaces) {
    DisplayOptions options;
    options.scale = 2;
    std::unique_ptr<DisplayBackend> display(CreateSdlDisplay());
    ASSERT_NE(ShowPattern(display.get(), true, options), nullptr) << SDL_GetError();
    RedrawRows(display.get(), 10, 13, 5);
    RedrawRows(display.get(), 200, 240, 9);
    PressAltEnter(display.get());
    display->Show();
    PressAltEnter(display.get());
    display->Show();
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(1));
    ASSERT_EQ(surface->w, kWidth * 2);
    for (int32_t y = 0; y < surface->h; y++) {
        int32_t sy = y / 2;
        int32_t shift = sy >= 10 && sy < 13 ? 5 : sy >= 200 ? 9 : 0;
        for (int32_t x = 0; x < surface->w; x++)
            ASSERT_EQ(WindowPixel(surface, x, y), PatternPixel(x / 2 + shift, sy)) << x << "," << y;
    }
    display->Close();
}

// Full screen takes the desktop's size (1024x768 on the dummy driver), a
// scale of 3.2: the picture still reaches every edge, corner to corner.
TEST(SdlDisplay, FullScreenScalesToTheDesktop) {
    DisplayOptions options;
    std::unique_ptr<DisplayBackend> display(CreateSdlDisplay());
    SDL_Surface* surface = ShowPattern(display.get(), false, options);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    int32_t w = surface->w, h = surface->h;
    ASSERT_GT(w, 0);
    EXPECT_EQ(WindowPixel(surface, 0, 0), PatternPixel(0, 0));
    EXPECT_EQ(WindowPixel(surface, w - 1, 0), PatternPixel(kWidth - 1, 0));
    EXPECT_EQ(WindowPixel(surface, 0, h - 1), PatternPixel(0, kHeight - 1));
    EXPECT_EQ(WindowPixel(surface, w - 1, h - 1), PatternPixel(kWidth - 1, kHeight - 1));
    display->Close();
}

// Each scaling mode full screen on the dummy driver's 1024x768 desktop, drawn
// by the processor path: integer a centred 3x picture in black, sharp and crt
// the 1024x768 rectangle as the scaler draws it, fit SDL's nearest pixels.
// sharp and crt redraw only the rows that changed: after a few rows of the
// picture change (one of them the last), the window is a whole redraw of the
// new picture.
TEST(SdlDisplay, FullScreenFollowsTheScaleMode) {
    for (ScaleMode mode : {ScaleMode::Integer, ScaleMode::Sharp, ScaleMode::Fit, ScaleMode::Crt}) {
        SCOPED_TRACE((int)mode);
        DisplayOptions options;
        options.scaleMode = mode;
        std::unique_ptr<DisplayBackend> display(CreateSdlDisplay());
        SDL_Surface* surface = ShowPattern(display.get(), false, options);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        ASSERT_EQ(surface->w, 1024);
        ASSERT_EQ(surface->h, 768);
        if (mode == ScaleMode::Integer) {
            for (int32_t y = 0; y < 768; y++)
                for (int32_t x = 0; x < 1024; x++) {
                    bool inside = x >= 32 && x < 992 && y >= 24 && y < 744;
                    ASSERT_EQ(WindowPixel(surface, x, y), inside ? PatternPixel((x - 32) / 3, (y - 24) / 3) : 0u)
                        << x << "," << y;
                }
        } else if (mode == ScaleMode::Fit) {
            EXPECT_EQ(WindowPixel(surface, 1023, 767), PatternPixel(kWidth - 1, kHeight - 1));
        } else {
            std::vector<uint32_t> picture((size_t)kWidth * kHeight), expected((size_t)1024 * 768);
            for (int32_t y = 0; y < kHeight; y++)
                for (int32_t x = 0; x < kWidth; x++) picture[(size_t)y * kWidth + x] = PatternPixel(x, y);
            for (int32_t pass = 0; pass < 2; pass++) {
                SCOPED_TRACE(pass ? "rows changed" : "first frame");
                if (pass == 1) {
                    RedrawRows(display.get(), 100, 104, 3);
                    RedrawRows(display.get(), 239, 240, 11);
                    for (int32_t x = 0; x < kWidth; x++) {
                        for (int32_t y = 100; y < 104; y++) picture[(size_t)y * kWidth + x] = PatternPixel(x + 3, y);
                        picture[(size_t)239 * kWidth + x] = PatternPixel(x + 11, 239);
                    }
                }
                SharpScratch scratch;
                ScaleSharp(picture.data(), kWidth * 4, kWidth, kHeight, expected.data(), 1024 * 4, 1024, 768,
                           mode == ScaleMode::Crt, &scratch);
                for (int32_t y = 0; y < 768; y++)
                    for (int32_t x = 0; x < 1024; x++)
                        ASSERT_EQ(WindowPixel(surface, x, y), expected[(size_t)y * 1024 + x] & 0xFFFFFF)
                            << x << "," << y;
            }
        }
        display->Close();
    }
}

}  // namespace
