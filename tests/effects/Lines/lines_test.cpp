#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/System/controller.h"
#include "Base/System/spline.h"
#include "effects/Lines/lines.h"

namespace {

constexpr int32_t kPixels = kScreenWidth * kScreenHeight;
constexpr uint32_t kBackground = 0x00101020;

// A ramp whose entries name their index, so a test sees which one landed.
struct NumberedRamp {
    uint32_t entry[32];
    NumberedRamp() {
        for (uint32_t i = 0; i < 32; i++) entry[i] = 0x100 + i;
    }
};

struct Plotted {
    int32_t x, y;
    int32_t rampIndex;
};

// Draws one line on a fresh screen and checks that exactly the listed pixels
// changed, to the listed ramp entries.
void ExpectLine(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x0, int32_t y0,
                int32_t x1, int32_t y1, const std::vector<Plotted>& expected) {
    NumberedRamp ramp;
    std::vector<uint32_t> frame(kPixels, 0);
    DrawRampLine({frame.data(), kScreenWidth, left, top, right, bottom, ramp.entry}, x0, y0, x1, y1);
    std::vector<uint32_t> want(kPixels, 0);
    for (const Plotted& p : expected) want[p.y * kScreenWidth + p.x] = ramp.entry[p.rampIndex];
    for (int32_t k = 0; k < kPixels; k++)
        ASSERT_EQ(frame[k], want[k]) << "line (" << x0 << "," << y0 << ")-(" << x1 << "," << y1
                                     << ") at pixel " << k % kScreenWidth << "," << k / kScreenWidth;
}

TEST(Lines, LineDrawerClipsAndSharesTheRampBetweenPairs) {
    // A zero-length line is one full pixel.
    ExpectLine(10, 10, 20, 20, 12, 13, 12, 13, {{12, 13, 31}});
    // Wholly outside: nothing.
    ExpectLine(10, 10, 20, 20, 0, 0, 9, 30, {});
    ExpectLine(10, 10, 20, 20, 21, 12, 40, 15, {});
    // Horizontal across the box: cut at the left edge and at right - 1.
    ExpectLine(10, 10, 20, 20, 0, 15, 30, 15,
               {{10, 15, 31}, {11, 15, 31}, {12, 15, 31}, {13, 15, 31}, {14, 15, 31},
                {15, 15, 31}, {16, 15, 31}, {17, 15, 31}, {18, 15, 31}, {19, 15, 31}});
    // Vertical, cut at bottom - 1; drawn from its upper end.
    ExpectLine(10, 10, 20, 20, 11, 30, 11, 17, {{11, 17, 31}, {11, 18, 31}, {11, 19, 31}});
    // Diagonal, leftwards.
    ExpectLine(10, 10, 20, 20, 14, 11, 11, 14, {{14, 11, 31}, {13, 12, 31}, {12, 13, 31}, {11, 14, 31}});
    // Steep: the fraction 1/4 per row; each pair is (x + 1, w), (x, 31 - w).
    ExpectLine(0, 0, 320, 240, 0, 0, 1, 4,
               {{0, 0, 31}, {1, 1, 8}, {0, 1, 23}, {1, 2, 16}, {0, 2, 15},
                {1, 3, 24}, {0, 3, 7}, {1, 4, 31}});
    // Flat, both ends clipped: (5, 12)-(25, 14) in the box (10, 10)-(20, 20)
    // becomes (10, 12)-(19, 14) (the divisions truncate); the fraction steps
    // by 131072 / 9 = 14563 per column, its top five bits the lower pixel's share.
    ExpectLine(10, 10, 20, 20, 5, 12, 25, 14,
               {{10, 12, 31}, {11, 13, 7},  {11, 12, 24}, {12, 13, 14}, {12, 12, 17},
                {13, 13, 21}, {13, 12, 10}, {14, 13, 28}, {14, 12, 3},  {15, 14, 3},
                {15, 13, 28}, {16, 14, 10}, {16, 13, 21}, {17, 14, 17}, {17, 13, 14},
                {18, 14, 24}, {18, 13, 7},  {19, 14, 31}});
    // Cut at the screen's right edge (a box pushed partly off the screen).
    ExpectLine(300, 0, 320, 240, 316, 0, 322, 12,
               {{316, 0, 31}, {317, 1, 16}, {316, 1, 15}, {318, 2, 0},  {317, 2, 31}, {318, 3, 16},
                {317, 3, 15}, {319, 4, 0},  {318, 4, 31}, {319, 5, 16}, {318, 5, 15}, {319, 6, 31}});
}

// The ramp from black to orange 0xFF5400 through the gamma table, i/31 of
// each channel with a fractional division: entry 16 reads red 131.6 (table
// index 2106), not 131 (2096).
TEST(Lines, RampRunsFromBlackToGammaCorrectedOrange) {
    Lines lines(0, 0, kScreenWidth, kScreenHeight);
    auto gamma = [](double x) {  // round(255 * (round(16 x) / 4096)^0.4)
        return (uint32_t)nearbyint(255 * pow(nearbyint(16 * x) / 4096, 0.4));
    };
    EXPECT_EQ(lines.Ramp()[0], 0u);
    EXPECT_EQ(lines.Ramp()[31], 0x00FFA300u);
    for (int32_t i : {1, 16, 30}) {
        uint32_t expected = gamma(i * 255 / 31.0) << 16 | gamma(i * 84 / 31.0) << 8;
        EXPECT_EQ(lines.Ramp()[i], expected) << i;
    }
}

// The tube as the effect's description computes it, after n Advance calls
// and `draws` earlier Draw calls (each steps the path parameters): rotation
// rows written out, float arithmetic, triangles with a vertex nearer than
// depth 1 left out.
std::vector<uint32_t> ReferenceFrame(int32_t n, int32_t draws, const uint32_t* ramp,
                                     int32_t boxLeft = 200, int32_t boxRight = 300) {
    std::vector<uint32_t> frame(kPixels, kBackground);
    Spline2D path(4);
    path.Keys()[0].point = {3, 1};
    path.Keys()[1].point = {0, 0};
    path.Keys()[2].point = {-1, 1};
    path.Keys()[3].point = {3, 1};
    float a = 0, b = 0;
    for (int32_t i = 0; i < n; i++) {
        a += 0.016;
        b += 0.008;
    }
    const float scale = 62.0f / (float)(60.0f * 0.017453292222222222);
    const float corners[3][2] = {{0, 5}, {-5, -5}, {5, -5}};
    for (int32_t k = 0; k < Lines::kTriangles; k++) {
        float u = (float)(0.05 * k);
        for (int32_t i = 0; i < draws; i++) {
            u += 0.005;
            if (u > 3) u -= 3;
        }
        float p = path.Evaluate(u).x;
        float sx = sinf(a), cx = cosf(a), sy = sinf(b), cy = cosf(b), sz = sinf(p), cz = cosf(p);
        float row0[3] = {cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz};
        float row1[3] = {cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz};
        float row2[3] = {-sy, sx * cy, cx * cy};
        float d = (float)(100 - 10 * k);
        int32_t screen[3][2];
        bool skip = false;
        for (int32_t v = 0; v < 3; v++) {
            float x = corners[v][0], y = corners[v][1];
            float px = row0[0] * x + row0[1] * y + row0[2] * d + 0.0f;
            float py = row1[0] * x + row1[1] * y + row1[2] * d + 0.0f;
            float pz = row2[0] * x + row2[1] * y + row2[2] * d + 100.0f;
            if (pz < 1) skip = true;
            screen[v][0] = (int32_t)nearbyintf(scale * px / pz + 250.0f);
            screen[v][1] = (int32_t)nearbyintf(scale * py / pz + 199.0f);
        }
        if (skip) continue;
        LineCanvas canvas = {frame.data(), kScreenWidth, boxLeft, 168, boxRight, 230, ramp};
        for (int32_t v = 0; v < 3; v++)
            DrawRampLine(canvas, screen[v][0], screen[v][1], screen[(v + 1) % 3][0],
                         screen[(v + 1) % 3][1]);
    }
    return frame;
}

// Frames 1 and 2; and 376 to 404, while the tube's near end comes close to
// the viewer (projecting far out, clipped), passes behind it (the nearest
// triangle is left out in frames 381 to 403: it would lie around the box, its
// corners up to thousands of pixels out) and comes back.
TEST(Lines, FramesFollowTheTurningTube) {
    Lines lines(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame(kPixels);
    for (int32_t n = 1; n <= 404; n++) {
        std::fill(frame.begin(), frame.end(), kBackground);
        lines.Advance(n / 70.0);
        lines.Draw(frame.data(), kScreenWidth);
        if (n == 1) {
            // The nearest triangle's two upper corners, worked out by hand:
            // (216.5, 177.1) and (276.1, 178.3), drawn last at full colour.
            EXPECT_EQ(frame[177 * kScreenWidth + 217], 0x00FFA300u);
            EXPECT_EQ(frame[178 * kScreenWidth + 276], 0x00FFA300u);
        }
        if (n <= 2 || n >= 376) {
            std::vector<uint32_t> expected = ReferenceFrame(n, n - 1, lines.Ramp());
            ASSERT_EQ(frame, expected) << "frame " << n;
            int32_t lit = 0;
            for (uint32_t p : frame) lit += p != kBackground;
            EXPECT_GT(lit, 100) << "frame " << n;
            for (int32_t k = 0; k < kPixels; k++) {
                int32_t x = k % kScreenWidth, y = k / kScreenWidth;
                if (x < 200 || x >= 300 || y < 168 || y >= 230) {
                    ASSERT_EQ(frame[k], kBackground) << "outside the box at " << x << "," << y;
                }
            }
        }
    }
}

// "blend" 1: the box's corners ease out by 200 pixels to the right in 2 s;
// right stops at 320; once left reaches 320 nothing is drawn. A second
// "blend" 1 starts over from the rest position. -1 before any slide is ignored.
TEST(Lines, BlendSlidesTheBoxOffToTheRight) {
    Lines lines(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame(kPixels, kBackground);
    gAnimationList.Update(1.0f);
    lines.SetParameters("4 2 blend: -1");
    lines.Advance(1.0);
    EXPECT_EQ(lines.BoxLeft(), 200);
    lines.SetParameters("4 2 blend: 1");
    lines.Advance(1.0);  // the animations start here, at position 0
    EXPECT_EQ(lines.BoxLeft(), 200);
    EXPECT_EQ(lines.BoxRight(), 300);

    // 0.25 s: 1 - (1 - 0.125)^3 = 0.330078125 of the way, 66.0 pixels.
    gAnimationList.Update(1.25f);
    lines.Advance(1.25);
    EXPECT_EQ(lines.BoxLeft(), 266);
    EXPECT_EQ(lines.BoxTop(), 168);
    EXPECT_EQ(lines.BoxRight(), 320);  // 366, limited to the screen
    EXPECT_EQ(lines.BoxBottom(), 230);
    lines.Draw(frame.data(), kScreenWidth);
    std::vector<uint32_t> expected = ReferenceFrame(3, 0, lines.Ramp(), 266, 320);
    EXPECT_EQ(frame, expected);

    // 0.5 s: 0.578125 of the way: left 315.6 rounds to 316.
    gAnimationList.Update(1.5f);
    lines.Advance(1.5);
    EXPECT_EQ(lines.BoxLeft(), 316);

    // 2 s and later: left 400, nothing drawn.
    gAnimationList.Update(3.5f);
    lines.Advance(3.5);
    EXPECT_EQ(lines.BoxLeft(), 400);
    std::fill(frame.begin(), frame.end(), kBackground);
    lines.Draw(frame.data(), kScreenWidth);
    EXPECT_EQ(frame, std::vector<uint32_t>(kPixels, kBackground));

    lines.SetParameters("4 2 blend: 1");
    lines.Advance(3.5);
    EXPECT_EQ(lines.BoxLeft(), 200);
    EXPECT_EQ(lines.BoxRight(), 300);
}

}  // namespace

namespace {

// The offset moves the box and its tube together: the frame is the plain
// one shifted, as far as the shifted box stays on the screen.
TEST(Lines, OffsetShiftsTheBoxAndTube) {
    Lines plain(0, 0, kScreenWidth, kScreenHeight), moved(0, 0, kScreenWidth, kScreenHeight);
    moved.SetLive(0, {.integer = -150});
    moved.SetParameters("4 3 OffsetY: -100");
    std::vector<uint32_t> a(kPixels, kBackground), b(kPixels, kBackground);
    plain.Advance(0);
    moved.Advance(0);
    plain.Draw(a.data(), kScreenWidth);
    moved.Draw(b.data(), kScreenWidth);
    int32_t changed = 0;
    for (int32_t y = 0; y < kScreenHeight; y++)
        for (int32_t x = 0; x < kScreenWidth; x++) {
            bool inside = x >= 50 && x < 150 && y >= 68 && y < 130;
            uint32_t expected = inside ? a[(y + 100) * kScreenWidth + x + 150] : kBackground;
            ASSERT_EQ(b[y * kScreenWidth + x], expected) << x << "," << y;
            changed += b[y * kScreenWidth + x] != kBackground;
        }
    EXPECT_GT(changed, 100);
    // Pushed off the screen, nothing is drawn.
    moved.SetLive(1, {.integer = 500});
    std::vector<uint32_t> c(kPixels, kBackground);
    moved.Advance(0);
    moved.Draw(c.data(), kScreenWidth);
    EXPECT_EQ(c, std::vector<uint32_t>(kPixels, kBackground));
}

}  // namespace
