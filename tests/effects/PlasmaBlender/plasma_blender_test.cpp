#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/PlasmaBlender/plasma-blender.h"
#include "tests/effects/picture-folder.h"

namespace {

// A 3 x 2 logo with one transparent pixel:
//     L0 L1 0
//     L3 L4 L5
const uint32_t L0 = 0x00FF0000, L1 = 0x0000FF00, L3 = 0x00112233, L4 = 0x00445566, L5 = 0x00FFFFFF;
const std::vector<uint32_t> kLogo = {L0, L1, 0, L3, L4, L5};

struct Fixture {
    PictureFolder folder;
    Fixture() { PictureFolder::WriteTga("intro\\velmorlow.tga", 3, 2, kLogo); }
};

// A frame whose pixel (x, y) is the blue value x + 40 y, with red in column 1
// of row 1 and a top byte in column 2 of row 1.
std::vector<uint32_t> Ramp() {
    std::vector<uint32_t> frame(320 * 240);
    for (int32_t y = 0; y < 240; y++)
        for (int32_t x = 0; x < 320; x++) frame[y * 320 + x] = (uint32_t)(x + 40 * y) & 0xFF;
    frame[320 + 1] = 0x00010000;
    frame[320 + 2] = 0x01000000;
    return frame;
}

TEST(PlasmaBlender, LevelRisesWithTheSharedClock) {
    Fixture fixture;
    PlasmaBlender blender(0, 0, kScreenWidth, kScreenHeight);
    struct Case {
        double time;
        int32_t level;
    };
    // The first Advance (2 s) starts the clock; 25 units per second.
    const Case cases[] = {{2.0, 0}, {2.5, 12 /* 12.5, ties to even */}, {2.625, 16 /* 15.625 */},
                          {12.2, 255}, {100.0, 255}};
    for (const Case& c : cases) {
        blender.Advance(c.time);
        EXPECT_EQ(blender.CurrentLevel(), c.level) << c.time;
    }
    // A later instance, even a new one, counts from the same start.
    PlasmaBlender later(0, 0, kScreenWidth, kScreenHeight);
    later.Advance(3.0);
    EXPECT_EQ(later.CurrentLevel(), 25);
}

// Factors from the script, including those that make the product NaN or
// infinite (a factor past the float range reads as infinity).
TEST(PlasmaBlender, FactorsThatLeaveTheRangeGiveTheFullLevel) {
    Fixture fixture;
    struct Case {
        std::string text;
        int32_t first, second;  // levels at the start and 1 s later
    };
    const Case cases[] = {
        {"MulFactor: 0", 0, 0},
        {"MulFactor: -1", 0, 255},
        {"MulFactor: 300", 0, 255},
        {"MulFactor: 1" + std::string(45, '0'), 255, 255},  // 0 * inf is NaN, then inf
        {"MulFactor: 7.5", 0, 8},                           // 7.5 ties to even
    };
    for (const Case& c : cases) {
        PlasmaBlender blender(0, 0, kScreenWidth, kScreenHeight);
        blender.SetParameters(c.text.c_str());
        blender.Advance(5.0);  // the first call of the process sets the shared start
        EXPECT_EQ(blender.CurrentLevel(), c.first) << c.text;
        blender.Advance(6.0);
        EXPECT_EQ(blender.CurrentLevel(), c.second) << c.text;
    }
}

TEST(PlasmaBlender, CoversOnlyPixelsAtMostTheLevel) {
    Fixture fixture;
    PlasmaBlender blender(0, 0, kScreenWidth, kScreenHeight);
    blender.SetParameters("4 1 Logoposx: 0 Logoposy: 0 MulFactor: 10");
    std::vector<uint32_t> frame = Ramp();
    blender.Advance(1.0);
    blender.Draw(frame.data(), 320);
    EXPECT_EQ(frame, Ramp()) << "level 0 draws nothing";

    blender.Advance(5.0);  // level 40
    ASSERT_EQ(blender.CurrentLevel(), 40);
    blender.Draw(frame.data(), 320);
    std::vector<uint32_t> expected = Ramp();
    // Row 0 holds 0, 1, 2: all at most 40 (the third logo pixel is 0).
    expected[0] = L0;
    expected[1] = L1;
    // Row 1 holds 40, red, a top byte: only the first is covered.
    expected[320] = L3;
    EXPECT_EQ(frame, expected);

    blender.Advance(30.0);  // level 255 covers the whole ramp's blue
    frame = Ramp();
    blender.Draw(frame.data(), 320);
    EXPECT_EQ(frame[2], 2u);
    EXPECT_EQ(frame[321], 0x00010000u);
    EXPECT_EQ(frame[322], 0x01000000u);
}

// At (318, 239) only the logo's top-left 2 x 1 lies on the screen; at
// (-2, -1) only its bottom-right pixel; at the ends of the integer range
// nothing. A wider row length is kept to.
TEST(PlasmaBlender, ClipsTheLogoToTheScreen) {
    Fixture fixture;
    PlasmaBlender blender(0, 0, kScreenWidth, kScreenHeight);
    blender.Advance(1.0);
    blender.Advance(20.0);
    const int32_t rowLength = 324;
    struct Pixel {
        int32_t x, y;
        uint32_t value;
    };
    struct Case {
        const char* text;
        std::vector<Pixel> drawn;
    };
    const Case cases[] = {
        {"Logoposx: 318 Logoposy: 239", {{318, 239, L0}, {319, 239, L1}}},
        {"Logoposx: -2 Logoposy: -1", {{0, 0, L5}}},
        {"Logoposx: -2147483648 Logoposy: 2147483647", {}},
        {"Logoposx: 2147483647 Logoposy: -2147483648", {}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> frame(rowLength * 240, 0);
        blender.SetParameters(c.text);
        blender.Draw(frame.data(), rowLength);
        std::vector<uint32_t> expected(rowLength * 240, 0);
        for (const Pixel& p : c.drawn) expected[p.y * rowLength + p.x] = p.value;
        EXPECT_EQ(frame, expected) << c.text;
    }
}

}  // namespace
