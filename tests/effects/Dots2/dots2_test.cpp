#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/Dots2/dots2.h"

namespace {

constexpr int32_t kPixels = kScreenWidth * kScreenHeight;
constexpr uint32_t kBackground = 0x00101020;

std::vector<uint32_t> Frame(Dots2& dots, double time) {
    std::vector<uint32_t> frame(kPixels, kBackground);
    dots.Advance(time);
    dots.Draw(frame.data(), kScreenWidth);
    return frame;
}

uint32_t At(const std::vector<uint32_t>& frame, int32_t x, int32_t y) { return frame[y * kScreenWidth + x]; }

// The ring that the starting value (160, 120) draws: 160 + round(160 sin t),
// 120 + round(120 cos t) for the sixteen angles, less the two that land on
// row 240.
const int32_t kStartRing[14][2] = {{225, 230}, {279, 200}, {312, 157}, {319, 107}, {299, 60},
                                   {254, 23},  {193, 3},   {127, 3},   {66, 23},   {21, 60},
                                   {1, 107},   {8, 157},   {41, 200},  {95, 230}};

TEST(Dots2, ColourTableRunsFromAzureTowardsTeal) {
    Dots2 dots(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(dots.Colours()[0], 0x0000B4FFu);  // (0, 180, 255)
    // At 6 * 2/7 on the spline: (50.8, 133.8, 168.4) by the Hermite blend.
    EXPECT_EQ(dots.Colours()[6], 0x003386A8u);
}

// First frame: the curve at A = 0 with the spread 0.0131; the older
// generations still at the start draw their ring over it in the oldest
// colour. Each generation leaves the ring after as many frames as its age.
TEST(Dots2, FirstFramesShowTheCurveAndTheStartRing) {
    Dots2 dots(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> first = Frame(dots, 5.0);
    const uint32_t* colours = dots.Colours();

    // Point 0 sits at (80, 0): a row of dots on row 120.
    EXPECT_FLOAT_EQ(dots.At(0, 0).x, 80.0f);
    EXPECT_FLOAT_EQ(dots.At(0, 0).y, 0.0f);
    // Point 1: y = 100 sin(0.00876) sin(1.036), x = 80 cos(0.0131) (1 - y / 100).
    EXPECT_NEAR(dots.At(0, 1).x, 79.390244f, 2e-5);
    EXPECT_NEAR(dots.At(0, 1).y, 0.7536767f, 2e-6);
    EXPECT_NEAR(dots.At(0, 99).x, 37.957989f, 2e-5);
    EXPECT_NEAR(dots.At(0, 99).y, -75.416634f, 2e-5);
    for (int32_t x : {160, 193, 219, 236, 240}) EXPECT_EQ(At(first, x, 120), colours[0]) << x;
    for (const auto& p : kStartRing) EXPECT_EQ(At(first, p[0], p[1]), colours[6]) << p[0] << "," << p[1];
    for (int32_t x = 0; x < kScreenWidth; x++) EXPECT_EQ(At(first, x, 0), kBackground) << x;
    for (int32_t y = 0; y < kScreenHeight; y++) EXPECT_EQ(At(first, 0, y), kBackground) << y;

    // Frame 2: the first frame's points are the trail, drawn over the new ones.
    std::vector<uint32_t> second = Frame(dots, 5.0 + 1.0 / 70);
    EXPECT_EQ(At(second, 193, 120), colours[1]);
    EXPECT_NEAR(dots.At(0, 0).x, 79.919373f, 2e-5);  // A = 2/70
    EXPECT_EQ(dots.At(1, 1).x, 79.390244f);
    for (int32_t n = 3; n <= 7; n++) {
        std::vector<uint32_t> frame = Frame(dots, 5.0 + (n - 1) / 70.0);
        uint32_t ring = n < 7 ? colours[6] : kBackground;
        for (const auto& p : kStartRing) EXPECT_EQ(At(frame, p[0], p[1]), ring) << n;
    }
}

// The clock starts with the first Advance of any Dots2 and the spread grows
// with every Advance of any of them: a later instance continues the motion.
// A first Advance at time 0 leaves the clock unset for one more frame.
TEST(Dots2, InstancesShareTheClockAndTheSpread) {
    Dots2 first(0, 0, kScreenWidth, kScreenHeight);
    first.Advance(0.0);
    first.Advance(1.0);  // the clock starts here
    first.Advance(2.0);
    EXPECT_NEAR(first.At(0, 0).x, 80 * cos(2.0) * (1 - 0.01 * 100 * sin(0.021 * 2)), 1e-4);

    Dots2 later(0, 0, kScreenWidth, kScreenHeight);
    later.Advance(2.0);  // A = 2; the fourth Advance in all: spread 0.0134
    EXPECT_NEAR(later.At(0, 0).x, -31.893904f, 2e-5);
    EXPECT_NEAR(later.At(0, 0).y, 4.1987653f, 2e-6);
    EXPECT_NEAR(later.At(0, 1).x, -32.936222f, 2e-5);  // -32.929272 with 0.0133
    EXPECT_NEAR(later.At(0, 1).y, 3.8737237f, 2e-6);
}

// "blend": generation 0 keeps its x and its y drops by 0, 0.5, 1.0, ...;
// 0 returns it to the curve at once, vy keeps its grown value; far off the
// screen the dots are simply not drawn.
TEST(Dots2, BlendFliesThePointsApart) {
    Dots2 dots(0, 0, kScreenWidth, kScreenHeight);
    for (int32_t n = 0; n < 3; n++) dots.Advance(1.0 + n / 70.0);
    const Dots2::Point last = dots.At(0, 1);

    dots.SetParameters("4 3 blend: 1");
    for (int32_t n = 1; n <= 5; n++) dots.Advance(1.0 + (n + 2) / 70.0);
    EXPECT_EQ(dots.At(0, 1).x, last.x);
    EXPECT_EQ(dots.At(0, 1).y, last.y - 5.0f);  // 0 + 0.5 + 1 + 1.5 + 2
    EXPECT_EQ(dots.At(0, 1).vy, 2.5f);
    EXPECT_EQ(dots.At(1, 1).y, last.y - 3.0f);  // the trail follows

    dots.SetParameters("4 3 blend: 0");
    dots.Advance(2.0);
    EXPECT_NE(dots.At(0, 1).y, last.y - 5.0f);
    EXPECT_NEAR(dots.At(0, 0).x, 80 * cos(2.0) * (1 - 0.01 * 100 * sin(0.021 * 2.0)), 1e-4);
    EXPECT_EQ(dots.At(0, 1).vy, 2.5f);

    dots.SetParameters("4 3 blend: 7");
    const float y = dots.At(0, 1).y;
    dots.Advance(2.0);
    EXPECT_EQ(dots.At(0, 1).y, y - 2.5f);

    // After 3000 frames apart every generation is millions of pixels off.
    for (int32_t n = 0; n < 3000; n++) dots.Advance(3.0);
    EXPECT_LT(dots.At(6, 0).y, -1e6f);
    std::vector<uint32_t> frame = Frame(dots, 3.0);
    EXPECT_EQ(frame, std::vector<uint32_t>(kPixels, kBackground));
}

}  // namespace

namespace {

// A held spread stops growing, for every instance.
TEST(Dots2, HeldSpreadStopsGrowing) {
    Dots2 first(0, 0, kScreenWidth, kScreenHeight), second(0, 0, kScreenWidth, kScreenHeight);
    first.SetLive(0, {.decimal = 0.5f});
    first.Advance(1.0);
    first.Advance(2.0);
    second.Advance(2.0);
    // Point 1 at A = 2: x = 80 cos(2 + 0.5) (1 - 0.01 y).
    double y = second.At(0, 1).y;
    EXPECT_NEAR(second.At(0, 1).x, 80 * cos(2.5) * (1 - 0.01 * y), 1e-4);
    EXPECT_NEAR(first.At(0, 1).x, second.At(0, 1).x, 1e-6);
}

}  // namespace
