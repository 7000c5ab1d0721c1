#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/System/controller.h"
#include "effects/Balken1/balken1.h"

namespace {

constexpr int32_t kPixels = kScreenWidth * kScreenHeight;

std::vector<uint32_t> Frame(Balken1& bar, uint32_t background) {
    std::vector<uint32_t> frame(kPixels, background);
    bar.Advance(0.0);
    bar.Draw(frame.data(), kScreenWidth);
    return frame;
}

// The frame a bar from (x1, y1) to (x2, y2) (exclusive) adding colour gives
// over background.
std::vector<uint32_t> AddedBar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t background,
                               uint32_t inside) {
    std::vector<uint32_t> frame(kPixels, background);
    for (int32_t y = y1; y < y2; y++)
        for (int32_t x = x1; x < x2; x++) frame[y * kScreenWidth + x] = inside;
    return frame;
}

// Bounce of 8 s in four half-waves: at rest at time 0, one eighth of the way
// in (sin(pi/2) = 1) the corners are 0.875 of the way back to (0, 0):
// (24.375, 20)-(39.375, 29.375); from 8 s on at rest for good.
TEST(Balken1, BouncesIntoItsRestRectangle) {
    Balken1 bar(0, 0, kScreenWidth, kScreenHeight);
    EXPECT_EQ(Frame(bar, 0), AddedBar(195, 160, 315, 235, 0, 0x00C00000));
    // Over red 100 the red saturates; green and blue stay.
    EXPECT_EQ(Frame(bar, 0x00643412), AddedBar(195, 160, 315, 235, 0x00643412, 0x00FF3412));

    gAnimationList.Update(1.0f);
    EXPECT_EQ(Frame(bar, 0), AddedBar(24, 20, 39, 29, 0, 0x00C00000));
    gAnimationList.Update(9.0f);
    EXPECT_EQ(Frame(bar, 0), AddedBar(195, 160, 315, 235, 0, 0x00C00000));

    // Two bars over the same pixels add up to at most 255 per byte.
    Balken1 other(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame = Frame(bar, 0x00101020);
    other.Advance(0.0);
    other.Draw(frame.data(), kScreenWidth);
    EXPECT_EQ(frame, AddedBar(195, 160, 315, 235, 0x00101020, 0x00FF1020));
}

// New corners ease out over 4 s: after 2 s they are 1 - 0.5^3 = 0.875 of the
// way, (88.75, 37.5)-(268.75, 182.5), which round (ties to even) to
// (89, 38)-(269, 182). A text without X1Start changes only colour and mode.
TEST(Balken1, ParametersMoveTheCornersAlongAnEaseOut) {
    Balken1 bar(0, 0, kScreenWidth, kScreenHeight);
    gAnimationList.Update(9.0f);
    bar.SetParameters(
        "4 5 X1Start: 10 Y1Start: 20 X2Start: 50 Y2Start: 60 X1End: 100 Y1End: 40 X2End: 300 "
        "Y2End: 200");
    EXPECT_EQ(Frame(bar, 0), AddedBar(10, 20, 50, 60, 0, 0x00C00000));
    gAnimationList.Update(11.0f);
    EXPECT_EQ(Frame(bar, 0), AddedBar(89, 38, 269, 182, 0, 0x00C00000));
    bar.SetParameters("4 5 Color: 1052688");  // 0x101010
    gAnimationList.Update(13.5f);
    EXPECT_EQ(Frame(bar, 0x00F0F0F0), AddedBar(100, 40, 300, 200, 0x00F0F0F0, 0x00FFFFFF));
    EXPECT_EQ(bar.Corner1().x, 100.0f);
    EXPECT_EQ(bar.Corner2().y, 200.0f);
}

// Mode 2 shifts each pixel pair left by 16 bits as one 64-bit number; an odd
// last pixel gets the colour added. Other modes draw nothing.
TEST(Balken1, DrawTypeTwoShiftsPixelPairs) {
    Balken1 bar(0, 0, kScreenWidth, kScreenHeight);
    bar.SetParameters(
        "X1Start: 10 Y1Start: 7 X2Start: 15 Y2Start: 8 X1End: 10 Y1End: 7 X2End: 15 Y2End: 8 "
        "DrawType: 2");
    std::vector<uint32_t> frame(kPixels, 0x00010203);
    const uint32_t row[6] = {0x00AABBCC, 0x00DDEEFF, 0x11223344, 0x55667788, 0x00405060, 0x00999999};
    for (int32_t i = 0; i < 6; i++) frame[7 * kScreenWidth + 10 + i] = row[i];
    bar.Advance(0.0);
    bar.Draw(frame.data(), kScreenWidth);
    std::vector<uint32_t> expected(kPixels, 0x00010203);
    const uint32_t shifted[6] = {0xBBCC0000, 0xEEFF00AA, 0x33440000, 0x77881122, 0x00FF5060, 0x00999999};
    for (int32_t i = 0; i < 6; i++) expected[7 * kScreenWidth + 10 + i] = shifted[i];
    EXPECT_EQ(frame, expected);

    bar.SetParameters("DrawType: 3");
    std::vector<uint32_t> untouched = frame;
    bar.Advance(0.0);
    bar.Draw(frame.data(), kScreenWidth);
    EXPECT_EQ(frame, untouched);
}

// Corners off the screen: clamped to its edges, or nothing when the bar lies
// wholly outside, is turned inside out, or its corners are not finite
// numbers (an infinite start gives NaN corners).
TEST(Balken1, CornersOffTheScreenAreClampedOrNotDrawn) {
    struct Case {
        const char* corners;  // start = end
        bool drawn;
        int32_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"X1Start: -20 Y1Start: -10 X2Start: 30 Y2Start: 400", true, 0, 0, 30, 240},
        {"X1Start: 300 Y1Start: 200 X2Start: 999 Y2Start: 250", true, 300, 200, 320, 240},
        {"X1Start: -90 Y1Start: 10 X2Start: -10 Y2Start: 50", false, 0, 0, 0, 0},  // left of the screen
        {"X1Start: 10 Y1Start: 250 X2Start: 50 Y2Start: 300", false, 0, 0, 0, 0},  // below it
        {"X1Start: 50 Y1Start: 10 X2Start: 40 Y2Start: 50", false, 0, 0, 0, 0},  // inside out
        {"X1Start: 10 Y1Start: 30 X2Start: 50 Y2Start: 30", false, 0, 0, 0, 0},  // no rows
        {"X1Start: 10000000000000000000000000000000000000000 Y1Start: 10 X2Start: 50 Y2Start: 50",
         false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Balken1 bar(0, 0, kScreenWidth, kScreenHeight);
        // The end corners repeat the start corners (names shifted to End).
        std::string text = c.corners;
        std::string ends = text;
        for (size_t at; (at = ends.find("Start")) != std::string::npos;) ends.replace(at, 5, "End");
        bar.SetParameters((text + " " + ends).c_str());
        std::vector<uint32_t> frame = Frame(bar, 0);
        std::vector<uint32_t> expected(kPixels, 0);
        if (c.drawn) expected = AddedBar(c.x1, c.y1, c.x2, c.y2, 0, 0x00C00000);
        EXPECT_EQ(frame, expected) << c.corners;
    }
}

}  // namespace

namespace {

// The live corners hold the coordinates they are handed, over the bounce, and
// are clamped to the screen as the path's are.
TEST(Balken1, LiveCornersHoldTheirCoordinates) {
    Balken1 bar(0, 0, kScreenWidth, kScreenHeight);
    bar.SetLive(1, {.decimal = 10});   // Left
    bar.SetLive(2, {.decimal = 20});   // Top
    bar.SetLive(4, {.decimal = 300});  // Bottom
    bar.SetLive(0, {.integer = 0x000001});
    // Right stays on its path: 315 at rest.
    EXPECT_EQ(Frame(bar, 0), AddedBar(10, 20, 315, 240, 0, 0x00000001));
    bar.SetParameters("4 5 Right: 30.4");
    EXPECT_EQ(Frame(bar, 0), AddedBar(10, 20, 30, 240, 0, 0x00000001));
}

}  // namespace
