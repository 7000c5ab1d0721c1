#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "effects/Scroller/edge-scroller.h"
#include "tests/effects/text-data.h"

namespace {

using EdgeScrollerTest = InScratchFolder;
using Pixel = std::pair<int, int>;  // row, column

constexpr uint32_t kBackground = 0x00405060;

std::set<Pixel> LitPixels(const std::vector<uint32_t>& frame) {
    std::set<Pixel> lit;
    for (int y = 0; y < kScreenHeight; y++)
        for (int x = 0; x < kScreenWidth; x++) {
            uint32_t p = frame[y * kScreenWidth + x];
            if (p == 0xFFFFFFFF) lit.insert({y, x});
            else EXPECT_EQ(p, kBackground) << y << "," << x;
        }
    return lit;
}

// The text starts with 25 spaces; here a space has one lit pixel, in row 3
// of its first pixel column, so a lit pixel enters at (103, 319) in draw 2
// and every 9 draws after it. The first one is followed along its path.
TEST_F(EdgeScrollerTest, ALitPixelTravelsLeftThenUpThroughTheCorner) {
    ScrollFont font;
    font.SetRow(' ', 3, 0x80);
    font.Write();
    EdgeScroller scroller(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, kBackground);

    // Before the first Advance: nothing drawn, the canvas does not move.
    scroller.Draw(frame.data(), kScreenWidth);
    EXPECT_TRUE(LitPixels(frame).empty());

    for (int draw = 1; draw <= 161; draw++) {
        frame.assign(frame.size(), kBackground);
        scroller.Advance(draw / 70.0);
        scroller.Draw(frame.data(), kScreenWidth);
        std::set<Pixel> lit = LitPixels(frame);
        switch (draw) {
        case 1:  // the blank column before the first space
            EXPECT_TRUE(lit.empty());
            break;
        case 2:
            EXPECT_EQ(lit, (std::set<Pixel>{{103, 319}}));
            break;
        case 100: {  // one column left per draw, a pixel every 9 columns behind
            std::set<Pixel> expected;
            for (int column = 221; column <= 319; column += 9) expected.insert({103, column});
            EXPECT_EQ(lit, expected);
            break;
        }
        case 153:  // just right of the rise band
            EXPECT_TRUE(lit.count({103, 168}));
            break;
        case 154:  // into column 167, then up one in the same draw
            EXPECT_TRUE(lit.count({102, 167}));
            EXPECT_FALSE(lit.count({103, 167}));
            break;
        case 157:  // left and up each draw until it leaves the entry rows
            EXPECT_TRUE(lit.count({99, 164}));
            break;
        case 161:  // 159 draws after it entered: up the rise band, not at (103, 160)
            EXPECT_TRUE(lit.count({95, 164}));
            EXPECT_FALSE(lit.count({103, 160}));
            break;
        }
    }
}

bool InBands(int y, int x) {
    return (y >= 100 && y <= 107 && x >= 160) || (y >= 10 && y <= 107 && x >= 160 && x <= 167) ||
           (y >= 10 && y <= 17 && x >= 10 && x <= 167) || (y >= 10 && y <= 217 && x >= 10 && x <= 17) ||
           (y >= 210 && y <= 217 && x <= 17);
}

// With every glyph lit the text runs the whole path: only the bands reach the
// frame, the canvas holds nothing elsewhere but the copies that rise above the
// top corner (rows 0..9) and sink below the bottom one (row 218), and what
// leaves at column 0 does not come back at the right edge.
TEST_F(EdgeScrollerTest, TheTextStaysOnItsPathToTheExit) {
    ScrollFont font;
    font.FillAll();
    font.Write();
    EdgeScroller scroller(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    bool exited = false;
    for (int draw = 1; draw <= 1200; draw++) {
        frame.assign(frame.size(), kBackground);
        scroller.Advance(draw / 70.0);
        scroller.Draw(frame.data(), kScreenWidth);
        for (const Pixel& p : LitPixels(frame)) ASSERT_TRUE(InBands(p.first, p.second)) << draw;
        const uint32_t* canvas = scroller.Canvas();
        for (int y = 0; y < kScreenHeight && draw % 5 == 0; y++)
            for (int x = 0; x < kScreenWidth; x++) {
                bool allowed = InBands(y, x) || (y < 10 && x >= 160 && x <= 167) || (y == 218 && x >= 10 && x <= 17);
                if (!allowed) {
                    ASSERT_EQ(canvas[y * kScreenWidth + x], 0u) << draw << ": " << y << "," << x;
                }
            }
        for (int y = 210; y <= 217; y++) exited |= canvas[y * kScreenWidth] != 0;
    }
    EXPECT_TRUE(exited);
}

}  // namespace
