// The scaling modes in a real window: lumora full screen on an Xvfb display of
// 1920x1080 (the first free display number, as Xvfb picks it), read back from the frame buffer Xvfb keeps in a
// file (-fbdir, XWD format). The show is one flat colour, so the picture's
// place, the black around it and the scan lines can be told apart exactly;
// the scalers' pixels are checked in tests/Platform. Each mode runs on both
// paths: LUMORA_SCALER=renderer (Mesa's OpenGL scales, with a render target)
// and LUMORA_SCALER=processor (our scalers draw into the window; what Mesa's
// software OpenGL gets when left to choose).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/show_run.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kColour = 0x3070B0;
constexpr int32_t kScreenW = 1920, kScreenH = 1080;

const char kShow[] =
    "[EFFECTS]\r\n1 ScreenClearer\r\n"
    "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 3174576\r\n"
    "[EVENT]\r\nTIME\r\n60\r\n99\r\n";

// The screen as 0x00RRGGBB words, from Xvfb's XWD file; empty when the file
// is not (yet) readable.
std::vector<uint32_t> ReadScreen(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto field = [&](int i) {
        const unsigned char* p = (const unsigned char*)bytes.data() + 4 * i;
        return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    if (bytes.size() < 100) return {};
    uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7), bits = field(11),
             pitch = field(12), colours = field(19);
    size_t start = headerSize + (size_t)colours * 12;
    if (width != kScreenW || height != kScreenH || bits != 32 || bytes.size() < start + (size_t)pitch * height) return {};
    std::vector<uint32_t> screen((size_t)width * height);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            const unsigned char* p = (const unsigned char*)bytes.data() + start + (size_t)y * pitch + x * 4;
            uint32_t v = byteOrder == 0 ? (uint32_t)p[0] | p[1] << 8 | p[2] << 16 : (uint32_t)p[3] | p[2] << 8 | p[1] << 16;
            screen[(size_t)y * width + x] = v;
        }
    return screen;
}

class RealWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        fbdir = fs::temp_directory_path() / ("lumora-xvfb-" + std::to_string(getpid()));
        fs::create_directories(fbdir);
        // Test processes may run side by side: each lets Xvfb pick a free
        // display and tell its number (-displayfd).
        // -noreset: left to itself the server starts over whenever its last
        // client leaves, and a window opened in that moment finds no display.
        std::string command = "Xvfb -displayfd 1 -noreset -screen 0 1920x1080x24 -nolisten tcp -fbdir '" + fbdir.string() +
                              "' 2>/dev/null & echo $!";
        FILE* pipe = popen(command.c_str(), "r");
        int number = -1;
        if (!pipe || fscanf(pipe, "%d %d", &xvfb, &number) != 2) xvfb = 0;
        display = std::string(":").append(std::to_string(number));
        if (pipe) pclose(pipe);
        for (int i = 0; i < 100 && !fs::exists(fbdir / "Xvfb_screen0"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    static void TearDownTestSuite() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        if (!fbdir.empty()) fs::remove_all(fbdir);
    }

    void SetUp() override {
        if (xvfb <= 0 || !fs::exists(fbdir / "Xvfb_screen0")) GTEST_SKIP() << "no Xvfb";
        run.PackShow(kShow);
    }

    void TearDown() override { Stop(); }

    // Starts lumora full screen in the given mode and waits until the
    // screen's centre shows the colour (or a dimmed row of it, for crt).
    std::vector<uint32_t> Start(const std::string& mode, const std::string& scaler = "") {
        Stop();
        std::string driver = scaler.empty() ? "" : "LUMORA_SCALER=" + scaler + " ";
        std::string command = "cd '" + run.Folder().string() + "' && " + driver + "DISPLAY=" + display +
                              " '" LUMORA_BINARY_DIR "/lumora' --archive show.bigfile --mute --scale-mode " + mode +
                              " >out.txt 2>err.txt & echo $!";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe || fscanf(pipe, "%d", &lumora) != 1) lumora = 0;
        if (pipe) pclose(pipe);
        return WaitFor([](const std::vector<uint32_t>& s) { return s[540 * kScreenW + 960] != 0; });
    }

    template <typename Ready>
    std::vector<uint32_t> WaitFor(Ready ready) {
        for (int i = 0; i < 200; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::vector<uint32_t> screen = ReadScreen(fbdir / "Xvfb_screen0");
            if (!screen.empty() && ready(screen)) {
                // One more frame, so nothing is caught half drawn.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return ReadScreen(fbdir / "Xvfb_screen0");
            }
        }
        ADD_FAILURE() << "the picture did not appear";
        return {};
    }

    void Stop() {
        if (lumora <= 0) return;
        kill(lumora, SIGKILL);
        lumora = 0;
        // The window is gone once the root shows black again at the centre.
        for (int i = 0; i < 100; i++) {
            std::vector<uint32_t> screen = ReadScreen(fbdir / "Xvfb_screen0");
            if (!screen.empty() && screen[540 * kScreenW + 960] == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Every pixel inside [x0, x1) x [y0, y1) passes inside, every other is black.
    template <typename Inside>
    void ExpectPlace(const std::vector<uint32_t>& screen, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Inside inside) {
        ASSERT_EQ(screen.size(), (size_t)kScreenW * kScreenH);
        for (int32_t y = 0; y < kScreenH; y++)
            for (int32_t x = 0; x < kScreenW; x++) {
                uint32_t p = screen[(size_t)y * kScreenW + x];
                if (x >= x0 && x < x1 && y >= y0 && y < y1)
                    ASSERT_TRUE(inside(p, y)) << std::hex << p << std::dec << " at " << x << "," << y;
                else
                    ASSERT_EQ(p, 0u) << "not black at " << x << "," << y << ": " << std::hex << p;
            }
    }

    static inline int xvfb = 0;
    static inline fs::path fbdir;
    static inline std::string display;
    ShowRun run;
    int lumora = 0;
};

auto Flat = [](uint32_t p, int32_t) { return p == kColour; };

// The two paths: the renderer scales, or our scalers do.
const char* const kScalers[] = {"renderer", "processor"};

TEST_F(RealWindow, IntegerIsTheLargestWholeMultipleCentred) {
    for (const char* driver : kScalers) {
        SCOPED_TRACE(driver);
        ExpectPlace(Start("integer", driver), 320, 60, 1600, 1020, Flat);
    }
}

// The default mode: the full height at 4:3.
TEST_F(RealWindow, SharpFillsTheHeight) {
    for (const char* driver : kScalers) {
        SCOPED_TRACE(driver);
        ExpectPlace(Start("sharp", driver), 240, 0, 1680, 1080, Flat);
    }
}

TEST_F(RealWindow, FitFillsTheHeight) {
    for (const char* driver : kScalers) {
        SCOPED_TRACE(driver);
        ExpectPlace(Start("fit", driver), 240, 0, 1680, 1080, Flat);
    }
}

// crt: sharp's place; whole rows are the colour or a darker shade of it, and
// every source row (4.5 screen rows) has a darkened one. Both paths darken
// the same rows, by the same amount within one step of rounding.
TEST_F(RealWindow, CrtDarkensLinesBetweenRows) {
    std::vector<std::vector<uint32_t>> rowColours;
    for (const char* driver : kScalers) {
        SCOPED_TRACE(driver);
        std::vector<uint32_t> screen = Start("crt", driver);
        std::vector<uint32_t> rowColour(kScreenH, 0);
        for (int32_t y = 0; y < kScreenH; y++) rowColour[y] = screen.empty() ? 0 : screen[(size_t)y * kScreenW + 960];
        ExpectPlace(screen, 240, 0, 1680, 1080, [&](uint32_t p, int32_t y) {
            bool darker = (p >> 16) <= 0x30 && ((p >> 8) & 0xFF) <= 0x70 && (p & 0xFF) <= 0xB0;
            return p == rowColour[y] && darker;
        });
        for (int32_t row = 0; row < 240; row++) {
            bool dark = false;
            for (int32_t y = row * 1080 / 240; y < (row + 1) * 1080 / 240; y++) dark |= rowColour[y] < kColour;
            EXPECT_TRUE(dark) << "source row " << row;
        }
        rowColours.push_back(rowColour);
    }
    for (int32_t y = 0; y < kScreenH; y++)
        for (int shift = 0; shift < 24; shift += 8) {
            int32_t a = (int32_t)(rowColours[0][y] >> shift & 0xFF), b = (int32_t)(rowColours[1][y] >> shift & 0xFF);
            EXPECT_LE(abs(a - b), 1) << "row " << y;
        }
}

// Alt+Enter to the window and back keeps the mode.
TEST_F(RealWindow, AltEnterKeepsTheMode) {
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    std::vector<uint32_t> screen = Start("integer");
    ExpectPlace(screen, 320, 60, 1600, 1020, Flat);
    std::string key = "DISPLAY=";
    key += display;  // appended: GCC 12 misreads "text" + string here
    key += " xdotool key alt+Return";
    ASSERT_EQ(system(key.c_str()), 0);
    // The window: 960x720 at --scale 3 (where it lands depends on the window
    // manager, here none); the full-screen picture's right part is black again.
    screen = WaitFor([](const std::vector<uint32_t>& s) { return s[540 * kScreenW + 1500] == 0; });
    ASSERT_EQ(system(key.c_str()), 0);
    screen = WaitFor([](const std::vector<uint32_t>& s) { return s[540 * kScreenW + 1500] == kColour; });
    ExpectPlace(screen, 320, 60, 1600, 1020, Flat);
}

// A misspelt LUMORA_SCALER is refused with its value and the two it takes,
// before any window opens.
TEST_F(RealWindow, AnUnknownScalerIsRefused) {
    std::string command = "cd '" + run.Folder().string() + "' && LUMORA_SCALER=gpu DISPLAY=" + display +
                          " '" LUMORA_BINARY_DIR "/lumora' --archive show.bigfile --mute --frames 5 >out.txt 2>err.txt";
    int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(run.Folder() / "err.txt");
    std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(errors.find("LUMORA_SCALER is \"gpu\": it takes \"renderer\" or \"processor\""), std::string::npos)
        << errors;
}

}  // namespace
