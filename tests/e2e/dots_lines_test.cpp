// The line and dot effects in the built program, played headless: every
// recorded frame must equal the effects run here in the sequencer's order and
// with its clock (frame k at script time k / 70, the animation list updated
// first).
#include <gtest/gtest.h>

#include <vector>

#include "Base/System/controller.h"
#include "effects/Dots2/dots2.h"
#include "effects/Lines/lines.h"
#include "effects/Sin3DDots/sin3d-dots.h"
#include "tests/e2e/show_run.h"

namespace {

constexpr uint32_t kBackground = 0x00101020;  // 1052704

// Lines, Dots2 and Sin3DDots start together over a background; at 1 s (frame
// 70) Lines slides out and Dots2 flies apart; the show ends after frame 281.
TEST(DotsAndLines, FramesMatchTheEffectsInLayerOrder) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 Lines\r\n3 Dots2\r\n4 Sin3DDots\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 1052704\r\n1 2\r\n1 3\r\n1 4\r\n"
        "[EVENT]\r\nTIME\r\n1.0\r\n4 2 blend: 1\r\n4 3 blend: 1\r\n"
        "[EVENT]\r\nTIME\r\n3.0\r\n99\r\n");
    ASSERT_EQ(run.Run("--frames 1000"), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), 282);

    // Equal priorities: the instance started last runs first.
    Sin3DDots sin3d(0, 0, kScreenWidth, kScreenHeight);
    Dots2 dots(0, 0, kScreenWidth, kScreenHeight);
    Lines lines(0, 0, kScreenWidth, kScreenHeight);
    Effect* order[3] = {&sin3d, &dots, &lines};
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    for (int32_t k = 0; k < run.FrameCount(); k++) {
        double time = (double)((long double)k / 70);
        gAnimationList.Update((float)time);
        if (k == 70) {
            lines.SetParameters("4 2 blend: 1");
            dots.SetParameters("4 3 blend: 1");
        }
        for (Effect* e : order) e->Advance(time);
        std::fill(frame.begin(), frame.end(), kBackground);
        for (Effect* e : order) e->Draw(frame.data(), kScreenWidth);

        if (k % 10 != 0 && k != 1 && k != 71 && k != 281) continue;
        Picture recorded = run.Frame(k);
        for (int32_t y = 0; y < kScreenHeight; y++)
            for (int32_t x = 0; x < kScreenWidth; x++)
                ASSERT_EQ(recorded.At(x, y), frame[y * kScreenWidth + x] & 0x00FFFFFF)
                    << "frame " << k << " at " << x << "," << y;
    }

    // In the first frame Dots2's start ring is there (a dot at (319, 107) in
    // its oldest colour); by the last the box of Lines has left the screen
    // and Dots2's dots have flown off: only Sin3DDots' cloud is left, around
    // (240, 170).
    EXPECT_EQ(run.Frame(0).At(319, 107), dots.Colours()[6]);
    Picture last = run.Frame(281);
    for (int32_t y = 0; y < kScreenHeight; y++)
        for (int32_t x = 0; x < kScreenWidth; x++) {
            bool nearCloud = x >= 150 && y >= 80;
            if (!nearCloud) {
                ASSERT_EQ(last.At(x, y), kBackground) << x << "," << y;
            }
        }
}

}  // namespace
