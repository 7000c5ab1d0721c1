#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/System/random.h"
#include "effects/Sin3DDots/sin3d-dots.h"

namespace {

constexpr int32_t kPixels = kScreenWidth * kScreenHeight;
constexpr uint32_t kBackground = 0x00101020;

std::vector<uint32_t> Frame(Sin3DDots& dots) {
    std::vector<uint32_t> frame(kPixels, kBackground);
    dots.Advance(0.0);
    dots.Draw(frame.data(), kScreenWidth);
    return frame;
}

uint32_t At(const std::vector<uint32_t>& frame, int32_t x, int32_t y) { return frame[y * kScreenWidth + x]; }

// The cloud comes from the shared generator seeded with 42: its first draws
// are 175, 400, 17869, 30056 (state = state * 214013 + 2531011, bits 16..30),
// each scaled to -5..5. Every instance re-seeds, so two clouds are the same.
TEST(Sin3DDots, CloudComesFromTheSharedGeneratorSeededWith42) {
    Rand();
    Sin3DDots dots(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(dots.CloudPoint(0).x, -4.94659423828125f);  // 175 * 10 / 32768 - 5
    EXPECT_EQ(dots.CloudPoint(0).y, -4.8779296875f);
    EXPECT_EQ(dots.CloudPoint(0).z, 0.45318603515625f);
    EXPECT_EQ(dots.CloudPoint(1).x, 4.17236328125f);
    for (int32_t i = 0; i < Sin3DDots::kPoints; i++) {
        const Vector3& p = dots.CloudPoint(i);
        ASSERT_TRUE(p.x >= -5 && p.x < 5 && p.y >= -5 && p.y < 5 && p.z >= -5 && p.z < 5) << i;
    }
    Sin3DDots again(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(again.CloudPoint(199).z, dots.CloudPoint(199).z);
    // The shared sequence goes on after the 600 draws.
    SeedRand(42);
    for (int32_t i = 0; i < 600; i++) Rand();
    int next = Rand();
    Sin3DDots third(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(Rand(), next);
}

// First frame: the cloud turned by Ry(0.009) Rx(0.01) Rz(0.015) and projected
// around (240, 170); the trail still holds the starting values.
TEST(Sin3DDots, FirstFrameTurnsTheCloudOnceAndKeepsTheStartAsTrail) {
    Sin3DDots dots(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame = Frame(dots);
    // Point 0, worked out in double precision: (209.1829, 138.6334).
    EXPECT_NEAR(dots.At(0, 0).x, 209.18289, 1e-3);
    EXPECT_NEAR(dots.At(0, 0).y, 138.63339, 1e-3);
    // Every point against the rotation written out (column vectors).
    const double a = 0.01, b = 0.009, c = 0.015;
    const double sx = sin(a), cx = cos(a), sy = sin(b), cy = cos(b), sz = sin(c), cz = cos(c);
    for (int32_t i = 0; i < Sin3DDots::kPoints; i++) {
        const Vector3& p = dots.CloudPoint(i);
        double x = (sx * sy * sz + cy * cz) * p.x + (sx * sy * cz - cy * sz) * p.y + cx * sy * p.z;
        double y = cx * sz * p.x + cx * cz * p.y - sx * p.z;
        double z = (sx * cy * sz - sy * cz) * p.x + (sy * sz + sx * cy * cz) * p.y + cx * cy * p.z;
        ASSERT_NEAR(dots.At(0, i).x, x * 256 / (z + 40) + 240, 1e-3) << i;
        ASSERT_NEAR(dots.At(0, i).y, y * 256 / (z + 40) + 170, 1e-3) << i;
        ASSERT_EQ(dots.At(1, i).x, 160.0f);
        ASSERT_EQ(dots.At(1, i).y, (float)(120 - i));
        ASSERT_EQ(dots.At(6, i).y, 120.0f);
    }

    const uint32_t* colours = dots.Colours();
    EXPECT_EQ(colours[0], 0x0000B4FFu);
    // (160, 120) warps to (160 + 15 sin 8, 120 + 15 cos 6) = (174.84, 134.40),
    // drawn last in the oldest colour; the line's point (160, 20) to
    // (174.84, 28.10) in generation 1's colour.
    EXPECT_EQ(At(frame, 175, 134), colours[6]);
    EXPECT_EQ(At(frame, 175, 28), colours[1]);
    // Point 0 of generation 0: (209.18, 138.63) warps to
    // (209.18 + 15 sin 10.459, 138.63 + 15 cos 6.932) = (196.29, 150.59).
    EXPECT_EQ(At(frame, 196, 151), colours[0]);
}

// The line of the start moves one generation per frame and is gone after the
// seventh frame; the start point is drawn up to the sixth.
TEST(Sin3DDots, StartTrailLeavesAfterSixFrames) {
    Sin3DDots dots(0, 0, kScreenWidth, kScreenHeight);
    const uint32_t* colours = dots.Colours();
    for (int32_t n = 1; n <= 7; n++) {
        std::vector<uint32_t> frame = Frame(dots);
        EXPECT_EQ(At(frame, 175, 28), n < 7 ? colours[n] : kBackground) << n;
        if (n <= 6) {
            EXPECT_EQ(At(frame, 175, 134), colours[6]) << n;
        }
    }
    // Far from the cloud, nothing is left on the screen's top rows.
    std::vector<uint32_t> frame = Frame(dots);
    for (int32_t k = 0; k < 60 * kScreenWidth; k++) ASSERT_EQ(frame[k], kBackground) << k;
}

}  // namespace
