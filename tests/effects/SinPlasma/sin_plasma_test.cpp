#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/System/memory.h"
#include "effects/SinPlasma/sin-plasma.h"

namespace {

// The plasma worked out block by block in closed form: with the frame's
// phases a, b and steps s = sine(b) >> 2, block (q, r) sums the sines at
// a3 + (r+1) s4, a4 + (r+1) s5, a1 + (r+1) s2 + q s0 and a2 + (r+1) s3 + q s1.
struct Reference {
    int32_t a[4] = {5670, 4360, 1240, 9540};
    int32_t b[6] = {0, 17540, 5420, 2540, 26470, 10000};

    static int32_t Sine(int64_t k) {
        k = ((k % 32768) + 32768) % 32768;
        return (int32_t)std::nearbyint(1500 * std::sin(2 * M_PI * (double)k / 32768));
    }
    std::vector<uint32_t> Frame() const {
        int32_t s[6];
        for (int k = 0; k < 6; k++) s[k] = (int32_t)std::floor(Sine(b[k]) / 4.0);
        std::vector<uint32_t> frame(320 * 240);
        for (int32_t y = 0; y < 240; y++)
            for (int32_t x = 0; x < 320; x++) {
                int32_t q = x / 4, r = y / 4;
                int32_t v = 6000 + Sine(a[2] + (r + 1) * s[4]) + Sine(a[3] + (r + 1) * s[5]) +
                            Sine(a[0] + (r + 1) * s[2] + q * s[0]) + Sine(a[1] + (r + 1) * s[3] + q * s[1]);
                frame[y * 320 + x] = (uint32_t)std::nearbyint(v * 180.0 / 12001);
            }
        return frame;
    }
    void Step() {
        const int32_t stepA[4] = {59, 65, 62, 57}, stepB[6] = {112, 67, 72, 172, 118, 146};
        for (int k = 0; k < 4; k++) a[k] = (a[k] + stepA[k]) % 32768;
        for (int k = 0; k < 6; k++) b[k] = (b[k] + stepB[k]) % 32768;
    }
};

TEST(SinPlasma, Tables) {
    SinPlasma plasma(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(plasma.Sine(0), 0);
    EXPECT_EQ(plasma.Sine(8192), 1500);
    EXPECT_EQ(plasma.Sine(24576), -1500);
    EXPECT_EQ(plasma.Sine(19 * 32768 + 8192), 1500);  // the last of 20 periods
    EXPECT_EQ(plasma.Level(0), 0);
    EXPECT_EQ(plasma.Level(6000), 90);
    EXPECT_EQ(plasma.Level(12000), 180);
}

// Frames 1 to 3 cover every pixel with the closed-form plasma, whatever was
// there, and touch nothing past column 319 of a wider row.
TEST(SinPlasma, FramesFollowTheDriftingPhases) {
    SinPlasma plasma(0, 0, kScreenWidth, kScreenHeight);
    const int32_t rowLength = 330;
    Reference reference;
    for (int frame = 1; frame <= 3; frame++) {
        std::vector<uint32_t> buffer(rowLength * kScreenHeight, 0xFFFFFFFF);
        plasma.Advance(frame / 70.0);
        plasma.Draw(buffer.data(), rowLength);
        std::vector<uint32_t> expected = reference.Frame();
        for (int32_t y = 0; y < kScreenHeight; y++) {
            for (int32_t x = 0; x < kScreenWidth; x++) {
                ASSERT_EQ(buffer[y * rowLength + x], expected[y * 320 + x])
                    << "frame " << frame << " at " << x << "," << y;
            }
            for (int32_t x = kScreenWidth; x < rowLength; x++) {
                ASSERT_EQ(buffer[y * rowLength + x], 0xFFFFFFFFu);
            }
        }
        // Worked out by hand for the first two frames: the corner blocks.
        if (frame == 1) {
            EXPECT_EQ(buffer[0], 153u);
            EXPECT_EQ(buffer[239 * rowLength + 319], 95u);
        }
        if (frame == 2) {
            EXPECT_EQ(buffer[239 * rowLength + 319], 94u);
        }
        reference.Step();
    }
}

// Advance alone moves nothing: the animation steps once per Draw.
TEST(SinPlasma, MovesOnlyWhenDrawn) {
    SinPlasma a(0, 0, kScreenWidth, kScreenHeight), b(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> first(320 * 240), second(320 * 240);
    for (int i = 0; i < 50; i++) a.Advance(i);
    a.Draw(first.data(), 320);
    b.Draw(second.data(), 320);
    EXPECT_EQ(first, second);
}

TEST(SinPlasma, ReleasesItsTables) {
    int32_t before = gMemoryManager.BlockCount();
    Effect* plasma = new SinPlasma(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(gMemoryManager.BlockCount(), before + 2);
    delete plasma;
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

}  // namespace

namespace {

// "Speed" scales the phases' step: 0 holds the plasma still, 2 makes one
// frame of two steps, and 1 is the plasma's own step (checked exactly above).
TEST(SinPlasma, SpeedScalesTheStep) {
    SinPlasma still(0, 0, kScreenWidth, kScreenHeight), twice(0, 0, kScreenWidth, kScreenHeight),
        once(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> a(320 * 240), b(320 * 240);
    still.SetLive(0, {.decimal = 0});
    still.Draw(a.data(), 320);
    still.Draw(b.data(), 320);
    EXPECT_EQ(a, b);
    twice.SetParameters("4 1 Speed: 2");
    twice.Draw(a.data(), 320);  // steps by 2
    twice.Draw(a.data(), 320);
    for (int i = 0; i < 3; i++) once.Draw(b.data(), 320);
    EXPECT_EQ(a, b);
}

}  // namespace
