// The SplineScroller in the built program: its dots over the background, the
// space key's wipe and the script moved on 3 s after the press.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "effects/Scroller/spline-scroller.h"
#include "tests/e2e/show_run.h"

namespace {

namespace fs = std::filesystem;

const char kScrollFont[] = LUMORA_BINARY_DIR "/data-gen/future88.img";
constexpr uint32_t kGrey = 0x101010;

int32_t WhiteCount(const Picture& frame) {
    int32_t white = 0;
    for (int32_t y = 0; y < frame.height; y++)
        for (int32_t x = 0; x < frame.width; x++) {
            uint32_t p = frame.At(x, y);
            white += p == 0xFFFFFF;
            if (p != 0xFFFFFF && p != kGrey && p != 0x0000FF) ADD_FAILURE() << x << "," << y << " " << std::hex << p;
        }
    return white;
}

// Space at 1.0 s (frame 70): the countdown runs out at 4.0 s (frame 280),
// so the waiting event (blue background, due only after 1000 s) runs in frame
// 281; the finish 0.05 s later runs in frame 285 and the run ends after 286.
TEST(TextEffects, SplineScrollerMovesTheShowOnThreeSecondsAfterSpace) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 SplineScroller\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 1052688\r\n1 2\r\n"
        "[EVENT]\r\nTIME\r\n1000\r\n4 1 Color: 255\r\n"
        "[EVENT]\r\nTIME\r\n0.05\r\n99\r\n");
    // The scroller font is read from the disk beside the archive.
    ASSERT_TRUE(fs::is_regular_file(kScrollFont)) << kScrollFont << " is missing: build the show_data target";
    fs::copy_file(kScrollFont, run.Folder() / "future88.img");
    ASSERT_EQ(run.Run("--frames 1000 --press 1.0:space"), 0) << run.errors;
    EXPECT_EQ(run.FrameCount(), 287);

    // Frame 60 is the effect's own picture over the background.
    fs::path here = fs::current_path();
    fs::current_path(run.Folder());
    SplineScroller scroller(0, 0, kScreenWidth, kScreenHeight);
    fs::current_path(here);
    std::vector<uint32_t> expected(kScreenWidth * kScreenHeight);
    for (int32_t k = 0; k <= 60; k++) {
        expected.assign(expected.size(), kGrey);
        scroller.Advance(k / 70.0);
        scroller.Draw(expected.data(), kScreenWidth);
    }
    Picture frame = run.Frame(60);
    int32_t white = 0;
    for (int32_t y = 0; y < kScreenHeight; y++)
        for (int32_t x = 0; x < kScreenWidth; x++) {
            ASSERT_EQ(frame.At(x, y), expected[y * kScreenWidth + x] & 0xFFFFFF) << x << "," << y;
            white += frame.At(x, y) == 0xFFFFFF;
        }
    EXPECT_GT(white, 20);

    EXPECT_EQ(WhiteCount(run.Frame(0)), 0);  // the blank column before the text
    // The wipe darkens the band within 80 frames of the press, for good.
    for (int32_t k = 150; k <= 286; k += 17) EXPECT_EQ(WhiteCount(run.Frame(k)), 0) << "frame " << k;
    EXPECT_EQ(run.Frame(280).At(0, 0), kGrey);
    EXPECT_EQ(run.Frame(281).At(0, 0), 0x0000FFu);
}

}  // namespace
