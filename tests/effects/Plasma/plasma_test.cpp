#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/System/memory.h"
#include "effects/Plasma/plasma.h"

namespace {

// A frame as the sequencer makes it: Advance first, then Draw.
std::vector<uint32_t> DrawFrame(Plasma& plasma, double time) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, 0xDEADBEEF);
    plasma.Advance(time);
    plasma.Draw(frame.data(), kScreenWidth);
    return frame;
}

TEST(Plasma, CornerShowsPatternEntryZero) {
    Plasma plasma(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame = DrawFrame(plasma, 0.0);
    // -120 * sin(-160) - 160 * sin(-120) = 119.229: a mid blue.
    EXPECT_EQ(frame[0], 119u);
}

TEST(Plasma, RepeatsEvery255PixelsAndCoversTheFrame) {
    Plasma plasma(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame = DrawFrame(plasma, 0.0);
    for (int y = 0; y < kScreenHeight; y++)
        for (int x = 0; x <= 64; x++)
            ASSERT_EQ(frame[y * kScreenWidth + x], frame[y * kScreenWidth + x + 255])
                << "x " << x << " y " << y;
    // Neighbouring rows differ (the pattern is not one row repeated).
    EXPECT_NE(std::vector<uint32_t>(frame.begin(), frame.begin() + kScreenWidth),
              std::vector<uint32_t>(frame.begin() + kScreenWidth, frame.begin() + 2 * kScreenWidth));

    int32_t lowest = 0, highest = 0;
    for (uint32_t p : frame) {
        ASSERT_NE(p, 0xDEADBEEFu) << "a pixel was not drawn";
        int32_t v = (int32_t)p;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Within -274..270, and both ends of the range are reached roughly.
    EXPECT_GE(lowest, -274);
    EXPECT_LE(highest, 270);
    EXPECT_LT(lowest, -250);
    EXPECT_GT(highest, 250);
}

TEST(Plasma, PictureDoesNotChangeOverTime) {
    Plasma plasma(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> first = DrawFrame(plasma, 0.0);
    std::vector<uint32_t> second = DrawFrame(plasma, 1.0 / 70);
    std::vector<uint32_t> later = DrawFrame(plasma, 100.0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, later);
}

// The table is filled once, at construction: every entry is the formula's
// value b * sin(a) + a * sin(b) taken entry by entry in extended precision,
// before the first Advance and after many. The four sizes put the centre at
// both ends of its range, so together they take every offset pair a
// rectangle on the screen can give.
TEST(Plasma, PatternHoldsTheFormulaFromConstructionOn) {
    struct Size {
        int32_t width, height;
    };
    for (Size size : {Size{kScreenWidth, kScreenHeight}, Size{1, 1}, Size{kScreenWidth, 1}, Size{1, kScreenHeight}}) {
        Plasma plasma(0, 0, size.width, size.height);
        const long double centreX = size.width / 2, centreY = size.height / 2;
        std::vector<int32_t> expected(Plasma::kPatternSize * Plasma::kPatternSize);
        for (int32_t j = 0; j < Plasma::kPatternSize; j++)
            for (int32_t i = 0; i < Plasma::kPatternSize; i++) {
                long double a = i - centreX, b = j - centreY;
                expected[j * Plasma::kPatternSize + i] = (int32_t)lrintl(b * sinl(a) + a * sinl(b));
            }
        std::vector<int32_t> before(plasma.Pattern(), plasma.Pattern() + expected.size());
        EXPECT_EQ(before, expected) << size.width << " x " << size.height;
        for (int k = 0; k < 3; k++) plasma.Advance(k / 70.0);
        std::vector<int32_t> after(plasma.Pattern(), plasma.Pattern() + expected.size());
        EXPECT_EQ(after, expected) << size.width << " x " << size.height;
    }
}

TEST(Plasma, ReleasesItsBuffers) {
    int32_t before = gMemoryManager.BlockCount();
    Effect* plasma = new Plasma(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(gMemoryManager.BlockCount(), before + 2);
    delete plasma;
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

}  // namespace
