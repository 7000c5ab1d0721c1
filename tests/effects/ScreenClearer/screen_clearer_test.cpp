/*
 * Checks that a ScreenClearer paints every pixel of its rectangle in one colour, black until a
 * "Color:" parameter sets it, and leaves all other pixels alone. Parameter texts may carry other
 * names, a trailing "//" remark and names in any case; a text without Color keeps the colour set
 * before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/ScreenClearer/screen-clearer.h"

namespace {

// The frame starts filled with a background colour, so any pixel the clearer skips keeps that
// colour instead of the fill; Advance(0.0) runs before Draw, as in a frame of the main loop.
std::vector<uint32_t> DrawOver(ScreenClearer& clearer, uint32_t background) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, background);
    clearer.Advance(0.0);
    clearer.Draw(frame.data(), kScreenWidth);
    return frame;
}

TEST(ScreenClearer, StartsBlack) {
    ScreenClearer clearer(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame = DrawOver(clearer, 0x00123456);
    for (uint32_t p : frame) ASSERT_EQ(p, 0u);
}

TEST(ScreenClearer, ColorParameterSetsTheFill) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"4 3 Color: 16711680", 0x00FF0000u},  // pure red
        {"4 3 color: 255", 0x000000FFu},       // the name's case does not matter
        {"4 3 Color: 65280 // green", 0x0000FF00u},
        {"4 3 Color: -1", 0xFFFFFFFFu},        // the top byte is written too
    };
    for (const Case& c : cases) {
        // A new clearer for each case, so no colour carries over from an earlier case.
        ScreenClearer clearer(0, 0, kScreenWidth, kScreenHeight);
        clearer.SetParameters(c.text);
        std::vector<uint32_t> frame = DrawOver(clearer, 0x00123456);
        for (uint32_t p : frame) ASSERT_EQ(p, c.expected) << c.text;
    }
}

TEST(ScreenClearer, TextWithoutColorKeepsTheColour) {
    ScreenClearer clearer(0, 0, kScreenWidth, kScreenHeight);
    clearer.SetParameters("4 3 Color: 16711680");
    // This text names no Color, so the red set by the line above stays.
    clearer.SetParameters("4 3 Speed: 5");
    std::vector<uint32_t> frame = DrawOver(clearer, 0);
    EXPECT_EQ(frame.front(), 0x00FF0000u);
    EXPECT_EQ(frame.back(), 0x00FF0000u);
}

TEST(ScreenClearer, FillsOnlyItsRectangleWithTheRowStride) {
    // A 10 x 4 buffer with a stride of 10 and the rectangle (2, 1)-(5, 3).
    ScreenClearer clearer(2, 1, 5, 3);
    clearer.SetParameters("Color: 7");
    std::vector<uint32_t> buffer(40, 0);
    // Draw runs without an Advance. With a stride of 10, row y begins at index y * 10, so the
    // filled pixels are x 2..4 in rows 1..2, six in all, for example index 1 * 10 + 2 = 12.
    clearer.Draw(buffer.data(), 10);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 10; x++) {
            bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(buffer[y * 10 + x], inside ? 7u : 0u) << x << "," << y;
        }

    // Top and bottom are both 3, so the rectangle has zero rows.
    ScreenClearer empty(0, 3, 10, 3);  // no rows: draws nothing
    empty.SetParameters("Color: 7");
    std::vector<uint32_t> untouched(40, 0);
    empty.Draw(untouched.data(), 10);
    for (uint32_t p : untouched) EXPECT_EQ(p, 0u);
}

}  // namespace
