#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/System/memory.h"
#include "effects/PlasmaExploder/plasma-exploder.h"
#include "tests/effects/picture-folder.h"

namespace {

const uint32_t L0 = 0x00FF0000, L1 = 0x0000FF00, L3 = 0x00112233, L4 = 0x00445566, L5 = 0x00FFFFFF;
const uint32_t kBackground = 0x00000080;

std::vector<uint32_t> Filled(uint32_t colour) { return std::vector<uint32_t>(320 * 240, colour); }

// The effect's own generator from seed 0 gives 38, 7719, 21238, 2437, 8855,
// 11797: particle k draws r1, r2 = the (2k)th and (2k+1)th, so its speed is
// vx = 2 r2 / 32767 - 1, vy = r1 / 32767 - 3 (as floats):
//     particle 0: (-0.52885526, -2.9988403)
//     particle 1: (-0.85125279, -2.3518479)
//     particle 2: (-0.27994630, -2.7297585)
//
// The 3 x 2 logo   L0 L1 0    at (100, 100) over pixels   10  200  0
//                  L3 L4 L5                               50  red  5
// at level 50: L0, L3 and L5 leave, in this order, as particles 0, 1, 2.
TEST(PlasmaExploder, LogoPixelsOverDarkBlueFlyOff) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\velmorlow.tga", 3, 2, {L0, L1, 0, L3, L4, L5});
    PlasmaExploder exploder(0, 0, kScreenWidth, kScreenHeight);
    exploder.SetParameters("4 9 LogoposX: 100 LogoposY: 100");
    std::vector<uint32_t> beneath = Filled(kBackground);
    const uint32_t under[6] = {10, 200, 0, 50, 0x00010000, 5};
    for (int k = 0; k < 6; k++) beneath[(100 + k / 3) * 320 + 100 + k % 3] = under[k];

    exploder.Advance(1.0);  // starts the shared clock: level 0
    std::vector<uint32_t> frame = beneath;
    exploder.Draw(frame.data(), 320);
    EXPECT_EQ(frame, beneath) << "level 0 draws nothing";

    exploder.Advance(6.0);  // 10 units per second
    ASSERT_EQ(exploder.CurrentLevel(), 50);
    frame = beneath;
    exploder.Draw(frame.data(), 320);
    // The particles are drawn where they left before they move: the logo
    // looks whole (the transparent pixel keeps what was there).
    std::vector<uint32_t> expected = beneath;
    const uint32_t logo[6] = {L0, L1, 0, L3, L4, L5};
    for (int k = 0; k < 6; k++)
        if (logo[k]) expected[(100 + k / 3) * 320 + 100 + k % 3] = logo[k];
    EXPECT_EQ(frame, expected);
    const uint32_t copy[6] = {0, L1, 0, 0, L4, 0};
    EXPECT_EQ(std::vector<uint32_t>(exploder.LogoCopy(), exploder.LogoCopy() + 6), std::vector<uint32_t>(copy, copy + 6));
    EXPECT_EQ(exploder.Slot(0).colour, L0);
    EXPECT_FLOAT_EQ(exploder.Slot(0).vx, -0.52885526f);
    EXPECT_FLOAT_EQ(exploder.Slot(0).vy, -2.9988403f + 0.1f);  // gravity already added
    EXPECT_EQ(exploder.Slot(1).colour, L3);
    EXPECT_EQ(exploder.Slot(2).colour, L5);
    EXPECT_EQ(exploder.Slot(3).active, 0);

    // Second frame: no new particles; each has moved by its speed:
    // (99.47, 97.00), (99.15, 98.65), (101.72, 98.27).
    frame = beneath;
    exploder.Draw(frame.data(), 320);
    expected = beneath;
    expected[100 * 320 + 101] = L1;
    expected[101 * 320 + 101] = L4;
    expected[97 * 320 + 99] = L0;
    expected[99 * 320 + 99] = L3;
    expected[98 * 320 + 102] = L5;
    EXPECT_EQ(frame, expected);

    // A factor of 0 brings the level back to 0: nothing is drawn and the
    // particles wait where they are.
    exploder.SetParameters("MulFactor: 0");
    exploder.Advance(7.0);
    frame = beneath;
    exploder.Draw(frame.data(), 320);
    EXPECT_EQ(frame, beneath);
    EXPECT_EQ(exploder.Slot(0).life, 98);
}

// One particle from a 1 x 1 logo over black, level 255 from the second
// Advance on: the path it is drawn on, frame by frame, worked out with the
// same float steps.
struct Path {
    std::vector<int32_t> xs, ys;  // rounded positions, one per drawn frame
};
Path Thrown(float x, float y, float vx, float vy, int frames) {
    Path path;
    for (int k = 0; k < frames; k++) {
        path.xs.push_back((int32_t)std::nearbyint(x));
        path.ys.push_back((int32_t)std::nearbyint(y));
        x += vx;
        y += vy;
        vy = (float)(vy + 0.1);
    }
    return path;
}

TEST(PlasmaExploder, ParticlesLiveAHundredFramesAndLeaveByTheSidesAndBottom) {
    PictureFolder folder;
    PictureFolder::WriteTga("intro\\velmorlow.tga", 1, 1, {L5});
    const float vx = 2 * 7719 / 32767.0 - 1, vy = 38 / 32767.0 - 3;
    struct Case {
        const char* position;
        int32_t x, y;
    };
    const Case cases[] = {{"LogoposX: 160 LogoposY: 48", 160, 48},
                          {"LogoposX: 160 LogoposY: 1", 160, 1},
                          {"LogoposX: 0 LogoposY: 200", 0, 200},
                          {"LogoposX: 200 LogoposY: 200", 200, 200}};
    bool first = true;
    for (const Case& c : cases) {
        PlasmaExploder exploder(0, 0, kScreenWidth, kScreenHeight);
        exploder.SetParameters(c.position);
        exploder.SetParameters("MulFactor: 1000");
        if (first) exploder.Advance(1.0);  // the shared start
        first = false;
        exploder.Advance(2.0);
        Path path = Thrown((float)c.x, (float)c.y, vx, vy, 100);
        int32_t shown = 0, above = 0, lastShown = 0;
        bool alive = true;
        for (int f = 1; f <= 110; f++) {
            std::vector<uint32_t> frame = Filled(0);
            exploder.Draw(frame.data(), 320);
            std::vector<uint32_t> expected = Filled(0);
            if (alive && f <= 100) {
                int32_t px = path.xs[f - 1], py = path.ys[f - 1];
                if (px >= 0 && px < 320 && py >= 0 && py < 240) {
                    expected[py * 320 + px] = L5;
                    shown++;
                    lastShown = f;
                } else if (py >= 0) {
                    alive = false;  // off the left, right or bottom edge: dropped
                } else {
                    above++;
                }
            }
            ASSERT_EQ(frame, expected) << c.position << " frame " << f;
        }
        EXPECT_EQ(exploder.Slot(0).active, 0) << c.position;
        EXPECT_EQ(exploder.Slot(1).active, 0) << c.position << ": the logo pixel left once";
        EXPECT_EQ(exploder.LogoCopy()[0], 0u);
        switch (c.y) {
            case 48:  // on the screen all its life
                EXPECT_EQ(shown, 100);
                break;
            case 1:  // above the top edge for a while, then back in view
                EXPECT_GT(above, 50);
                EXPECT_EQ(lastShown, 100);
                break;
            case 200:  // off the left edge in its second frame; out at the bottom
                if (c.x == 0) {
                    EXPECT_EQ(lastShown, 1);
                } else {
                    EXPECT_GT(lastShown, 60);
                    EXPECT_LT(lastShown, 100);
                }
                break;
        }
    }
}

// A 100 x 101 logo over black: 9,999 pixels leave in the first frame (the
// last slot is never used) and the remaining 101, the last ones in row order,
// wait in the logo while every slot is taken.
TEST(PlasmaExploder, AtMost9999ParticlesLive) {
    PictureFolder folder;
    PictureFolder::WriteFilled("intro\\velmorlow.tga", 100, 101, L1);
    PlasmaExploder exploder(0, 0, kScreenWidth, kScreenHeight);
    exploder.SetParameters("LogoposX: 110 LogoposY: 120 MulFactor: 1000");
    exploder.Advance(1.0);
    exploder.Advance(2.0);
    for (int f = 0; f < 2; f++) {
        std::vector<uint32_t> frame = Filled(0);
        exploder.Draw(frame.data(), 320);
        int32_t left = 0, firstLeft = -1;
        for (int32_t k = 0; k < 100 * 101; k++) {
            if (exploder.LogoCopy()[k] == 0) continue;
            if (firstLeft < 0) firstLeft = k;
            left++;
        }
        EXPECT_EQ(left, 101);
        EXPECT_EQ(firstLeft, 9999);
        int32_t active = 0;
        for (int32_t k = 0; k < PlasmaExploder::kPoolSize; k++) active += exploder.Slot(k).active;
        EXPECT_EQ(active, 9999);
        EXPECT_EQ(exploder.Slot(9999).active, 0);
    }
}

TEST(PlasmaExploder, ReleasesItsCopyAndPool) {
    PictureFolder folder;
    PictureFolder::WriteFilled("intro\\velmorlow.tga", 2, 2, L1);
    delete new PlasmaExploder(0, 0, kScreenWidth, kScreenHeight);  // loads the shared picture
    int32_t before = gMemoryManager.BlockCount();
    Effect* exploder = new PlasmaExploder(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(gMemoryManager.BlockCount(), before + 2);
    delete exploder;
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

}  // namespace
