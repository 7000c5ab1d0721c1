// Balken1 in the built program, played headless over a background: the bar's
// bounce, its rest, and an ease-out between script corners in the shifting
// mode, at frames worked out from the clock (frame k at k / 70 s).
#include <gtest/gtest.h>

#include <vector>

#include "Base/System/effect.h"
#include "tests/e2e/show_run.h"

namespace {

constexpr uint32_t kBackground = 0x00204060;  // 2113632

// Every pixel of the recorded frame: inside (x1, y1)-(x2, y2) (exclusive) the
// even columns counted from x1 are `first`, the odd ones `second`; outside,
// the background.
void ExpectBar(const Picture& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t first,
               uint32_t second, int32_t index) {
    for (int32_t y = 0; y < kScreenHeight; y++)
        for (int32_t x = 0; x < kScreenWidth; x++) {
            uint32_t expected = kBackground;
            if (x >= x1 && x < x2 && y >= y1 && y < y2) expected = (x - x1) % 2 == 0 ? first : second;
            ASSERT_EQ(frame.At(x, y), expected) << "frame " << index << " at " << x << "," << y;
        }
}

TEST(Bar, BouncesRestsAndEasesBetweenScriptCorners) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 Balken1\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 2113632\r\n1 2\r\n"
        // Frame 630: new corners, pixel pairs shifted.
        "[EVENT]\r\nTIME\r\n9.0\r\n4 2 X1Start: 20 Y1Start: 30 X2Start: 60 Y2Start: 70 X1End: 100 "
        "Y1End: 40 X2End: 300 Y2End: 200 DrawType: 2\r\n"
        "[EVENT]\r\nTIME\r\n4.5\r\n99\r\n");
    ASSERT_EQ(run.Run("--frames 2000"), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), 947);

    // Adding 0xC00000 to (32, 64, 96) gives (224, 64, 96).
    const uint32_t added = 0x00E04060;
    ExpectBar(run.Frame(0), 195, 160, 315, 235, added, added, 0);
    // 1 s: the corners are 0.875 of the way back to (0, 0).
    ExpectBar(run.Frame(70), 24, 20, 39, 29, added, added, 70);
    ExpectBar(run.Frame(600), 195, 160, 315, 235, added, added, 600);
    ExpectBar(run.Frame(629), 195, 160, 315, 235, added, added, 629);

    // A pair of background pixels 0x00204060 shifted by 16 bits: the first
    // becomes 0x40600000, the second 0x40600020; the recording drops the top
    // byte.
    ExpectBar(run.Frame(630), 20, 30, 60, 70, 0x00600000, 0x00600020, 630);
    // 2 s later 0.875 of the way: (90, 38.75)-(270, 183.75).
    ExpectBar(run.Frame(770), 90, 39, 270, 184, 0x00600000, 0x00600020, 770);
    ExpectBar(run.Frame(946), 100, 40, 300, 200, 0x00600000, 0x00600020, 946);
}

}  // namespace
