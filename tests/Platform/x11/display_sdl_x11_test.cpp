// The SDL window on a real X display (Xvfb). A test program of its own: a
// real window brings in D-Bus and the OpenGL driver, whose buffers stay to the
// process end (and the driver is unloaded before the leak check), so a
// sanitized build runs it without the leak check (tests/CMakeLists.txt), as
// the window tests do for the program. Reads the screen back from Xvfb's
// frame buffer file (allowed here: a test of the platform layer itself).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// The same window on a real X display (Xvfb), where SDL's renderer is Mesa's
// OpenGL, with render targets but drawing in software: left to itself the
// display takes the processor path there. Each scaling mode runs on the
// renderer (LUMORA_SCALER=renderer), on the processor path as chosen for that
// OpenGL and as asked for (LUMORA_SCALER=processor), and on SDL's software
// renderer (SDL_RENDER_DRIVER=software), and is read back from the frame
// buffer Xvfb keeps in a file (-fbdir, XWD format).
//
// The bound: the renderer's sharp and crt are our scaler's picture within
// kRendererTolerance per channel (the graphics card rounds its filter weights
// and blends once where our scaler blends across and then down, rounding
// each time); a pixel whose sample lies inside one source pixel on both axes
// (a pixel centre, away from the seams) is exact, as is every black bar.
// integer is exact on every path; the processor path is our scaler exactly.
constexpr int32_t kRendererTolerance = 1;
constexpr int32_t kScreenW = 1024, kScreenH = 768;

class SdlDisplayOnX11 : public testing::Test {
public:
    struct Path {
        const char* scaler;        // LUMORA_SCALER, "" for unset
        const char* renderDriver;  // SDL_RENDER_DRIVER, "" for unset
        bool onRenderer;           // the renderer scales (else our scalers)
    };

protected:
    static void SetUpTestSuite() {
        if (system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        fbdir = "/tmp/lumora-sdl-xvfb-" + std::to_string(getpid());
        // -noreset: left to itself the server starts over whenever its last
        // client leaves, and a window opened in that moment finds no display.
        std::string command = "mkdir -p '" + fbdir + "' && Xvfb -displayfd 1 -noreset -screen 0 1024x768x24 -nolisten tcp " +
                              "-fbdir '" + fbdir + "' 2>/dev/null & echo $!";
        FILE* pipe = popen(command.c_str(), "r");
        int number = -1;
        if (!pipe || fscanf(pipe, "%d %d", &xvfb, &number) != 2) xvfb = 0;
        if (pipe) pclose(pipe);
        // Formatted, not concatenated: GCC 12 misreads short string sums here.
        char name[32], socket[64];
        snprintf(name, sizeof name, ":%d", number);
        snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", number);
        display = name;
        // Ready once the frame buffer file and the display's socket are there.
        for (int i = 0; i < 100 && (ReadScreen().empty() || access(socket, F_OK) != 0); i++) SDL_Delay(50);
        // A fatal error in the display ends this process through exit():
        // the server must not outlive it.
        std::atexit(TearDownTestSuite);
    }
    static void TearDownTestSuite() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        xvfb = 0;
        if (!fbdir.empty()) system(("rm -rf '" + fbdir + "'").c_str());
        fbdir.clear();
    }
    void SetUp() override {
        if (xvfb <= 0 || ReadScreen().empty()) GTEST_SKIP() << "no Xvfb";
    }
    void TearDown() override {
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("LUMORA_SCALER");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    // The screen as 0x00RRGGBB words; empty when the file is not readable.
    static std::vector<uint32_t> ReadScreen() {
        FILE* file = fopen((fbdir + "/Xvfb_screen0").c_str(), "rb");
        if (!file) return {};
        std::vector<unsigned char> bytes;
        unsigned char chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        fclose(file);
        if (bytes.size() < 100) return {};
        auto field = [&](int i) {
            const unsigned char* p = bytes.data() + 4 * i;
            return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
        };
        uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                 bits = field(11), pitch = field(12), colours = field(19);
        size_t start = headerSize + (size_t)colours * 12;
        if (width != kScreenW || height != kScreenH || bits != 32 || bytes.size() < start + (size_t)pitch * height)
            return {};
        std::vector<uint32_t> screen((size_t)width * height);
        for (uint32_t y = 0; y < height; y++)
            for (uint32_t x = 0; x < width; x++) {
                const unsigned char* p = bytes.data() + start + (size_t)y * pitch + x * 4;
                screen[(size_t)y * width + x] = byteOrder == 0 ? (uint32_t)p[0] | p[1] << 8 | p[2] << 16
                                                               : (uint32_t)p[3] | p[2] << 8 | p[1] << 16;
            }
        return screen;
    }

    // Opens the window full screen on the Xvfb display on the given path,
    // shows the pattern until it is on the screen and returns the screen;
    // empty (with a failure) when the renderer path finds no render targets
    // or the processor path keeps a renderer.
    std::vector<uint32_t> ShowOnScreen(DisplayBackend* display, ScaleMode mode, const Path& path) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", SdlDisplayOnX11::display.c_str(), 1);
        if (*path.renderDriver) setenv("SDL_RENDER_DRIVER", path.renderDriver, 1);
        else unsetenv("SDL_RENDER_DRIVER");
        if (*path.scaler) setenv("LUMORA_SCALER", path.scaler, 1);
        else unsetenv("LUMORA_SCALER");
        DisplayOptions options;
        options.scaleMode = mode;
        if (!display->Open("test", kWidth, kHeight, false, options)) return {};
        SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
        if (path.onRenderer && !(renderer && SDL_RenderTargetSupported(renderer))) {
            ADD_FAILURE() << "SDL's renderer on Xvfb has no render targets (no Mesa OpenGL?)";
            return {};
        }
        if (!path.onRenderer && renderer) {
            ADD_FAILURE() << "the renderer is not set aside";
            return {};
        }
        void* pixels = nullptr;
        int32_t pitch = 0;
        if (!display->Lock(&pixels, &pitch)) return {};
        for (int32_t y = 0; y < kHeight; y++)
            for (int32_t x = 0; x < kWidth; x++)
                ((uint32_t*)((uint8_t*)pixels + (int64_t)y * pitch))[x] = PatternPixel(x, y);
        display->Unlock();
        // The corner pixel of the pattern is black; its far corner is not.
        for (int i = 0; i < 100; i++) {
            display->Show();
            SDL_Delay(50);
            std::vector<uint32_t> screen = ReadScreen();
            if (!screen.empty() && screen[(size_t)kScreenH / 2 * kScreenW + kScreenW / 2] != 0) {
                display->Show();
                SDL_Delay(150);
                return ReadScreen();
            }
        }
        ADD_FAILURE() << "the picture did not appear";
        return {};
    }

    static inline int xvfb = 0;
    static inline std::string fbdir, display;
};

const SdlDisplayOnX11::Path kPaths[] = {
    {"renderer", "", true},
    {"", "", false},  // Mesa's OpenGL draws on the processor: our scalers instead
    {"processor", "", false},
    {"", "software", false},
};

// True when output pixel i of outSize samples inside one source pixel of
// size: both enlarged pixels its linear filter reads are copies of it.
bool InsideOneSourcePixel(int32_t i, int32_t size, int32_t outSize) {
    int64_t factor = (outSize + size - 1) / size, enlarged = size * factor;
    int64_t at = (2 * (int64_t)i + 1) * enlarged - outSize, unit = 2 * (int64_t)outSize;
    if (at < 0) return true;  // clamped at the first pixel
    int64_t left = at / unit;
    if (at % unit == 0) return true;  // exactly on one enlarged pixel
    return left + 1 >= enlarged || left / factor == (left + 1) / factor;
}

int32_t ChannelDistance(uint32_t a, uint32_t b) {
    int32_t most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t d = abs((int32_t)((a >> shift) & 0xFF) - (int32_t)((b >> shift) & 0xFF));
        most = d > most ? d : most;
    }
    return most;
}

TEST_F(SdlDisplayOnX11, EachScaleModeOnEveryPath) {
    std::vector<uint32_t> picture((size_t)kWidth * kHeight);
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++) picture[(size_t)y * kWidth + x] = PatternPixel(x, y);
    for (const SdlDisplayOnX11::Path& path : kPaths) {
        for (ScaleMode mode : {ScaleMode::Integer, ScaleMode::Sharp, ScaleMode::Fit, ScaleMode::Crt}) {
            SCOPED_TRACE(std::string("LUMORA_SCALER=") + path.scaler + " SDL_RENDER_DRIVER=" + path.renderDriver +
                         ", mode " + std::to_string((int)mode));
            std::unique_ptr<DisplayBackend> display(CreateSdlDisplay());
            std::vector<uint32_t> screen = ShowOnScreen(display.get(), mode, path);
            display->Close();
            ASSERT_EQ(screen.size(), (size_t)kScreenW * kScreenH);
            auto at = [&](int32_t x, int32_t y) { return screen[(size_t)y * kScreenW + x]; };
            if (mode == ScaleMode::Integer) {
                for (int32_t y = 0; y < kScreenH; y++)
                    for (int32_t x = 0; x < kScreenW; x++) {
                        bool inside = x >= 32 && x < 992 && y >= 24 && y < 744;
                        ASSERT_EQ(at(x, y), inside ? PatternPixel((x - 32) / 3, (y - 24) / 3) : 0u) << x << "," << y;
                    }
            } else if (mode == ScaleMode::Fit) {
                EXPECT_EQ(at(0, 0), PatternPixel(0, 0));
                EXPECT_EQ(at(kScreenW - 1, 0), PatternPixel(kWidth - 1, 0));
                EXPECT_EQ(at(0, kScreenH - 1), PatternPixel(0, kHeight - 1));
                EXPECT_EQ(at(kScreenW - 1, kScreenH - 1), PatternPixel(kWidth - 1, kHeight - 1));
            } else {
                std::vector<uint32_t> expected((size_t)kScreenW * kScreenH);
                SharpScratch scratch;
                ScaleSharp(picture.data(), kWidth * 4, kWidth, kHeight, expected.data(), kScreenW * 4, kScreenW,
                           kScreenH, mode == ScaleMode::Crt, &scratch);
                int32_t tolerance = path.onRenderer ? kRendererTolerance : 0, worst = 0;
                for (int32_t y = 0; y < kScreenH; y++)
                    for (int32_t x = 0; x < kScreenW; x++) {
                        uint32_t want = expected[(size_t)y * kScreenW + x] & 0xFFFFFF;
                        bool centre = InsideOneSourcePixel(x, kWidth, kScreenW) &&
                                      InsideOneSourcePixel(y, kHeight, kScreenH);
                        int32_t d = ChannelDistance(at(x, y), want);
                        worst = d > worst ? d : worst;
                        if (centre && mode == ScaleMode::Sharp) {
                            ASSERT_EQ(at(x, y), want) << x << "," << y;
                        }
                        ASSERT_LE(d, tolerance) << std::hex << at(x, y) << " for " << want << std::dec << " at " << x
                                                << "," << y;
                    }
                RecordProperty(std::string(path.onRenderer ? "renderer" : "processor") + "_worst_" +
                                   std::to_string((int)mode),
                               worst);
            }
        }
    }
}

}  // namespace
