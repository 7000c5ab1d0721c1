/*
 * Tests Fade, which blends each pixel's three colour channels toward a colour by an amount from 0
 * to 255 and leaves the top byte as it was. Each test builds its own Fade and frame. Live slot 0
 * sets the colour and slot 1 the amount, and the text's Color and Amount set the same values.
 * Results are checked against a rounded per-channel formula, at the ends of the amount range and
 * inside a rectangle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/Fade/fade.h"

namespace {

// The blend of one channel as the effect states it.
uint32_t Channel(uint32_t p, uint32_t c, uint32_t a) { return (p * (255 - a) + c * a + 127) / 255; }

// Red 0xFF toward 0 at amount 128: (255*127 + 127) / 255 = 127, so 0x7F; the 0x7F top byte in one
// case must come through unchanged.
TEST(Fade, BlendsEveryChannelTowardTheColour) {
    struct Case {
        uint32_t pixel, colour;
        int32_t amount;
    };
    const Case cases[] = {
        {0x00FF8001u, 0x000000u, 128}, {0x00000000u, 0xFFFFFFu, 1},  {0x00102030u, 0xFFFFFFu, 255},
        {0x7F123456u, 0x0A0B0Cu, 77},  {0x00FFFFFFu, 0x000000u, 254}, {0x00808080u, 0x808080u, 200},
    };
    for (const Case& c : cases) {
        Fade fade(0, 0, kScreenWidth, kScreenHeight);
        fade.SetLive(0, {.integer = (int32_t)c.colour});
        fade.SetLive(1, {.integer = c.amount});
        std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, c.pixel);
        fade.Draw(frame.data(), kScreenWidth);
        uint32_t a = (uint32_t)c.amount;
        uint32_t expected = (c.pixel & 0xFF000000u) | Channel((c.pixel >> 16) & 0xFF, (c.colour >> 16) & 0xFF, a) << 16 |
                            Channel((c.pixel >> 8) & 0xFF, (c.colour >> 8) & 0xFF, a) << 8 |
                            Channel(c.pixel & 0xFF, c.colour & 0xFF, a);
        EXPECT_EQ(frame.front(), expected) << std::hex << c.pixel << " " << c.colour << " " << std::dec << c.amount;
        EXPECT_EQ(frame.back(), expected);
    }
}

// Amount 0 (the default) leaves the picture alone; 255 is the colour itself;
// amounts outside 0..255 are clamped, through the text and live alike.
TEST(Fade, AmountEndsAndClamping) {
    Fade fade(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, 0x00123456u);
    fade.Draw(frame.data(), kScreenWidth);
    EXPECT_EQ(frame[0], 0x00123456u);
    // 16711680 is 0xFF0000, and 999 is clamped to 255, so the pixel becomes the colour itself.
    fade.SetParameters("7 3 Color: 16711680 Amount: 999");
    EXPECT_EQ(fade.Amount(), 255);
    EXPECT_EQ(fade.Colour(), 0xFF0000u);
    fade.Draw(frame.data(), kScreenWidth);
    EXPECT_EQ(frame[0], 0x00FF0000u);
    fade.SetLive(1, {.integer = -40});
    EXPECT_EQ(fade.Amount(), 0);
    fade.SetParameters("7 3 Amount: 9");  // the colour stays
    EXPECT_EQ(fade.Colour(), 0xFF0000u);
    EXPECT_EQ(fade.Amount(), 9);
}

// It keeps to its rectangle and the row length.
TEST(Fade, KeepsToItsRectangleAndRowLength) {
    // Rows lie 400 pixels apart in the buffer, so Draw must step by the row length it is given.
    const int32_t rowLength = 400;
    std::vector<uint32_t> buffer((size_t)rowLength * kScreenHeight, 0x00FFFFFFu);
    // The rectangle is x 10 to 30 and y 20 to 25, exclusive; at amount 255 its pixels take the
    // default colour, black.
    Fade fade(10, 20, 30, 25);
    fade.SetLive(1, {.integer = 255});
    fade.Draw(buffer.data(), rowLength);
    for (int32_t y = 0; y < kScreenHeight; y++)
        for (int32_t x = 0; x < rowLength; x++) {
            bool inside = x >= 10 && x < 30 && y >= 20 && y < 25;
            ASSERT_EQ(buffer[(size_t)y * rowLength + x], inside ? 0u : 0x00FFFFFFu) << x << "," << y;
        }
}

}  // namespace
