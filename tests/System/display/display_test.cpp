/*
 * Drives the display through a headless back end and through a scripted one. StartHeadless sets up
 * the shared gDisplay and creates a FlatRenderer before Init, because Init exits when no renderer
 * has registered. Locking the frame buffer hands out the renderer texture's pixels and points the
 * renderer at them. Present then converts each row into the back end's surface with the converter
 * for the surface's layout. The scripted back end counts calls to show how focus, windowed mode
 * and a refused lock decide whether a frame is drawn.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/display-backend.h"
#include "Base/System/FlatEngine/flattexture.h"
#include "Base/System/convert.h"
#include "Base/System/layer.h"

namespace {

// The program's start-up with a headless display of the given layout.
FlatRenderer* StartHeadless(int32_t bpp, bool bgr) {
    // Every call resets gDisplay's resolution, mode, options and back end, so tests that share the
    // global start from the same settings.
    DisplayOptions options;
    options.headless = true;
    options.bpp = bpp;
    options.bgr = bgr;
    gDisplay.SetResolution(320, 240);
    gDisplay.SetWindowed(false);
    gDisplay.SetOptions(options);
    gDisplay.SetBackend(CreateHeadlessDisplay());
    // The renderer must exist before Init; constructing it registers it with gDisplay, as the next
    // test checks.
    FlatRenderer* renderer = new FlatRenderer();
    gDisplay.Init();
    return renderer;
}

// The frame buffer is a 320 x 240 texture of kind 2 with no row padding. The renderer's pool is
// set by the display's Init, not by the test.
TEST(Display, FrameBufferIsARendererTextureBoundOnLock) {
    FlatRenderer* renderer = StartHeadless(32, false);
    EXPECT_EQ(gDisplay.Renderer(), renderer);
    FlatTexture* frame = gDisplay.FrameBuffer();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 320);
    EXPECT_EQ(frame->height, 240);
    EXPECT_EQ(frame->kind, 2);
    EXPECT_EQ(gDisplay.FrameBufferRowLength(), 320);
    EXPECT_NE(renderer->pool, nullptr);  // the display's Init initialised the device

    // The renderer's pixels and rowLength point at the locked frame, so the renderer draws
    // straight into it.
    uint32_t* pixels = gDisplay.LockFrameBuffer();
    EXPECT_EQ(pixels, frame->pixels);
    EXPECT_EQ(renderer->pixels, pixels);
    EXPECT_EQ(renderer->rowLength, 320);
    gDisplay.UnlockFrameBuffer();

    // Headless: no keys, never closed.
    KeySource* keys = gDisplay.WindowHandle();
    ASSERT_NE(keys, nullptr);
    KeyEvent events[4];
    EXPECT_EQ(keys->TakeKeyEvents(events, 4), 0);
    EXPECT_FALSE(keys->CloseRequested());
}

// Bit depth and colour order requested, the converter Present is expected to use, and the
// surface's bytes per pixel.
struct LayoutCase {
    int32_t bpp;
    bool bgr;
    Converter convert;
    int32_t bytes;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.bpp << (c.bgr ? " bits, blue high" : " bits, red high");
}

class DisplayPresentTest : public testing::TestWithParam<LayoutCase> {};

// Present converts every frame-buffer row into the surface, stepping the
// surface by its pitch, with the converter of the surface's layout.
TEST_P(DisplayPresentTest, ConvertsEveryRowIntoTheSurface) {
    const LayoutCase& c = GetParam();
    StartHeadless(c.bpp, c.bgr);
    uint32_t* pixels = gDisplay.LockFrameBuffer();
    int32_t rowLength = gDisplay.FrameBufferRowLength();
    // The pattern varies every channel with x and y, and the top byte 0xAB is kept by some
    // converters and dropped by others. For x = 1 and y = 1 the pixel is 0xAB000000 | 0x40404.
    for (int32_t y = 0; y < 240; y++)
        for (int32_t x = 0; x < 320; x++)
            pixels[y * rowLength + x] = 0xAB000000u | (uint32_t)(x * 0x10203 + y * 0x30201);
    gDisplay.UnlockFrameBuffer();
    gDisplay.Present();

    void* surface;
    int32_t pitch;
    // The surface pitch may exceed the row width, so each row is found by stepping pitch bytes.
    ASSERT_TRUE(gDisplay.Backend()->Lock(&surface, &pitch));
    ASSERT_GE(pitch, 320 * c.bytes);
    std::vector<uint8_t> expected(320 * c.bytes);
    for (int32_t y = 0; y < 240; y++) {
        // The expected row is built from the same frame pixels through the pointer kept from the
        // lock.
        c.convert(expected.data(), pixels + y * rowLength, 320);
        // Casting to size_t makes y * pitch a size_t multiply.
        const uint8_t* row = static_cast<const uint8_t*>(surface) + (size_t)y * pitch;
        ASSERT_EQ(memcmp(row, expected.data(), expected.size()), 0) << "row " << y;
    }
    gDisplay.Backend()->Unlock();
}

// 15-bit layouts map to the 555 converters and 16-bit layouts to 565.
INSTANTIATE_TEST_SUITE_P(Layouts, DisplayPresentTest,
                         testing::Values(LayoutCase{32, false, ConvertCopy32, 4},
                                         LayoutCase{32, true, ConvertSwap32, 4},
                                         LayoutCase{24, false, ConvertPack24, 3},
                                         LayoutCase{24, true, ConvertPack24Swapped, 3},
                                         LayoutCase{16, false, Convert565, 2},
                                         LayoutCase{16, true, Convert565Swapped, 2},
                                         LayoutCase{15, false, Convert555, 2},
                                         LayoutCase{15, true, Convert555Swapped, 2}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return "Bpp" + std::to_string(info.param.bpp) +
                                    (info.param.bgr ? "Bgr" : "Rgb");
                         });

// An 8-bit layout has no converter, so start-up exits with code 1 and this message.
TEST(Display, LayoutWithoutConverterIsFatal) {
    EXPECT_EXIT(StartHeadless(8, false), testing::ExitedWithCode(1),
                "No converter for the screen's pixel format");
}

// Only resolution and options are set before Init, which must exit with code 1 and name the
// missing renderer device.
TEST(Display, InitWithoutRendererIsFatal) {
    DisplayOptions options;
    options.headless = true;
    gDisplay.SetResolution(320, 240);
    gDisplay.SetOptions(options);
    EXPECT_EXIT(gDisplay.Init(), testing::ExitedWithCode(1), "No renderer device");
}

// A back end whose focus, mode and lock result the test sets, and which counts
// what the display asks of it.
class ScriptedBackend : public DisplayBackend, public KeySource {
public:
    bool active = true, windowed = false, lockWorks = true;
    int locks = 0, unlocks = 0, shows = 0, pumps = 0;
    // 16 x 8 pixels of 2 bytes, matching the pitch of 32 that Lock reports. The bytes start at
    // zero.
    std::vector<uint8_t> surface = std::vector<uint8_t>(16 * 8 * 2);

    bool Open(const char*, int32_t, int32_t, bool, const DisplayOptions&) override { return true; }
    // A 16-bit layout with 565 masks, for which ChooseConverter returns Convert565.
    PixelLayout Layout() override { return {16, 0xF800, 0x07E0, 0x001F}; }
    // Counts and hands out the surface even when it then reports failure.
    bool Lock(void** pixels, int32_t* pitch) override {
        locks++;
        *pixels = surface.data();
        *pitch = 16 * 2;
        return lockWorks;
    }
    void Unlock() override { unlocks++; }
    void Show() override { shows++; }
    void PumpEvents() override { pumps++; }
    bool IsActive() override { return active; }
    bool IsWindowed() override { return windowed; }
    KeySource* Keys() override { return this; }
    void Close() override {}
    int32_t TakeKeyEvents(KeyEvent*, int32_t) override { return 0; }
    bool CloseRequested() override { return false; }
};

TEST(Display, PresentFollowsFocusModeAndLock) {
    struct Case {
        bool active, windowed, lockWorks;
        int locks, shows;
    };
    // Events are pumped once in every case. Unlocks must equal shows, so a refused lock is neither
    // unlocked nor shown.
    const Case cases[] = {
        {true, false, true, 1, 1},    // full screen with focus
        {false, false, true, 0, 0},   // full screen in the background: nothing drawn
        {false, true, true, 1, 1},    // windowed: shown regardless of focus
        {true, false, false, 1, 0},   // lock refused: the frame is skipped
    };
    for (const Case& c : cases) {
        // Each case builds its own Display, so the counters and focus flags cannot leak between
        // cases.
        Display display;
        FlatRenderer renderer;  // registers with gDisplay; this display takes it directly
        display.SetRenderer(&renderer);
        display.SetResolution(16, 8);
        ScriptedBackend* backend = new ScriptedBackend();
        display.SetBackend(backend);
        display.Init();
        // White converts to 0xFFFF in 565, so surface bytes 0 and 1 both become 0xFF only when
        // Present drew the frame.
        display.LockFrameBuffer()[0] = 0x00FFFFFF;
        display.UnlockFrameBuffer();
        // The flags change after Init, so only Present sees them.
        backend->active = c.active;
        backend->windowed = c.windowed;
        backend->lockWorks = c.lockWorks;
        display.Present();
        SCOPED_TRACE(testing::Message() << "active " << c.active << " windowed " << c.windowed
                                        << " lock " << c.lockWorks);
        EXPECT_EQ(backend->pumps, 1);
        EXPECT_EQ(backend->locks, c.locks);
        EXPECT_EQ(backend->unlocks, c.shows);
        EXPECT_EQ(backend->shows, c.shows);
        EXPECT_EQ(backend->surface[0] == 0xFF && backend->surface[1] == 0xFF, c.shows == 1);
    }
}

}  // namespace
