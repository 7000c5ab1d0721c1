// Keftales: the tile column, the line and the release through space or
// "Flag". The loop state is shared by all instances and starts fresh in each
// test's process.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/System/input.h"
#include "Base/System/memory.h"
#include "effects/Keftales/keftales.h"
#include "effects/common/storm-colours.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kAzure = 0x0000B4FFu;

struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(320 * 240, 0);
    uint32_t At(int x, int y) const { return pixels[y * 320 + x]; }
};

// One frame as the sequencer runs it: Advance, then Draw on a black frame.
Frame Step(Keftales& k) {
    Frame f;
    k.Advance(0);
    k.Draw(f.pixels.data(), 320);
    return f;
}

// Only columns 10..49 are ever written.
void ExpectOnlyTheColumn(const Frame& f) {
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (x < 10 || x >= 50) {
                ASSERT_EQ(f.At(x, y), 0u) << x << "," << y;
            }
}

void PressSpace() {
    gKeyboard.QueueEvent({kKeySpace, true});
    gKeyboard.Poll();
}

// The first Draw (zoom 0, before any Advance) shows only the line's first
// pixel; the tiles are still far above the screen.
TEST(Keftales, FirstDrawShowsOnlyTheLinesTopPixel) {
    Keftales k(0, 0, 320, 240);
    Frame f;
    k.Draw(f.pixels.data(), 320);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) ASSERT_EQ(f.At(x, y), (x == 30 && y == 0) ? kWhite : 0u) << x << "," << y;
}

// Draw 249 places the tiles at 50n - 51: the first one's rows 1..25 show at
// screen rows 0..24. At zoom 0 (only Draw, no Advance) they are azure with
// white top and bottom rows; the line fills the gaps at column 30.
TEST(Keftales, TilesComeInFromAboveAndTheLineGrowsDown) {
    Keftales k(0, 0, 320, 240);
    Frame f;
    for (int n = 0; n < 249; n++) {
        std::fill(f.pixels.begin(), f.pixels.end(), 0);
        k.Draw(f.pixels.data(), 320);
    }
    ExpectOnlyTheColumn(f);
    EXPECT_EQ(f.At(10, 0), kAzure);   // tile row 1
    EXPECT_EQ(f.At(49, 23), kAzure);  // tile row 24
    EXPECT_EQ(f.At(10, 24), kWhite);  // tile row 25
    EXPECT_EQ(f.At(10, 25), 0u);      // the gap
    EXPECT_EQ(f.At(30, 25), kWhite);  // the line in the gap
    EXPECT_EQ(f.At(30, 48), kWhite);
    EXPECT_EQ(f.At(30, 49), kWhite);  // next tile's white top row (rows 49..74)
    EXPECT_EQ(f.At(10, 50), kAzure);
    EXPECT_EQ(f.At(30, 239), kWhite);  // the line reaches the bottom row after 240 draws
    EXPECT_EQ(f.At(10, 239), 0u);  // last tile rows 199..224; below it the gap
    EXPECT_EQ(f.At(10, 224), kWhite);
}

// After 100 Advances (zoom 0.1): tile row 1, column 0 has m = -12 + 0.923077 and
// w = -16, v = 378.7 -> index 379 & 255 = 123; row 12, column 19 has
// m = -0.923077, w = -0.8, v = 1.49 -> index 1. Each value is mirrored four ways.
TEST(Keftales, RingIndexComesFromTheSquaredDistance) {
    Keftales k(0, 0, 320, 240);
    for (int n = 0; n < 99; n++) k.Advance(0);
    Frame f;
    for (int n = 0; n < 250; n++) {  // tiles at 50n - 50: tile 1 covers rows 0..25
        std::fill(f.pixels.begin(), f.pixels.end(), 0);
        k.Draw(f.pixels.data(), 320);
    }
    std::fill(f.pixels.begin(), f.pixels.end(), 0);
    k.Advance(0);  // the hundredth
    k.Draw(f.pixels.data(), 320);  // draw 251: tile top -49, the second tile at rows 1..26
    uint32_t* colours = MakeStormColourTable(256);
    const int top = 1;
    EXPECT_EQ(f.At(10, top + 1), colours[123]);
    EXPECT_EQ(f.At(49, top + 1), colours[123]);
    EXPECT_EQ(f.At(10, top + 24), colours[123]);
    EXPECT_EQ(f.At(49, top + 24), colours[123]);
    EXPECT_EQ(f.At(10 + 19, top + 12), colours[1]);
    EXPECT_EQ(f.At(10 + 20, top + 13), colours[1]);
    EXPECT_EQ(f.At(10, top), kWhite);
    MEM_FREE(colours);
}

// After an hour (252,000 frames) the squared distance passes 2^31: the index
// is still its rounded value's low 8 bits.
TEST(Keftales, RingIndexStaysRightAfterAnHour) {
    Keftales k(0, 0, 320, 240);
    float zoom = 0;
    for (int n = 0; n < 252000; n++) {
        k.Advance(0);
        zoom += 0.001f;
    }
    Frame f;
    for (int n = 0; n < 250; n++) k.Draw(f.pixels.data(), 320);  // tile 1 at rows 0..25
    float m = -0.5f * 240.0f * zoom + 240.0f * 0.03846154f * zoom;  // row 1
    float w = -0.5f * 320.0f * zoom;                                 // column 0
    float v = w * w + m * m;
    ASSERT_GT(v, 2147483648.0f);
    uint32_t* colours = MakeStormColourTable(256);
    EXPECT_EQ(f.At(10, 1), colours[(int64_t)nearbyint(v) & 255]);
    MEM_FREE(colours);
}

// Space going down asks for the release; at the end of the current 50-row
// period the tiles stop wrapping and run out through the bottom, and the
// line's top follows one row per frame from -20.
TEST(Keftales, SpaceReleasesTheLoop) {
    gKeyboard.Init(nullptr);
    Keftales k(0, 0, 320, 240);
    for (int n = 0; n < 320; n++) Step(k);  // looping: tile top steps through -49..0
    EXPECT_EQ(Keftales::Flag(), 1);
    gKeyboard.QueueEvent({kKeySpace, false});  // a release does nothing
    gKeyboard.QueueEvent({2, true});          // nor does another key
    gKeyboard.Poll();
    EXPECT_EQ(Keftales::Flag(), 1);
    PressSpace();
    EXPECT_EQ(Keftales::Flag(), 0);

    // Draw 320 left the tile top at -30 (draw 301 wrapped it to -49); draw 351
    // reaches 1 and releases.
    for (int n = 321; n <= 350; n++) Step(k);
    EXPECT_EQ(Keftales::Flag(), 0);
    Step(k);
    EXPECT_EQ(Keftales::Flag(), -1);

    // 239 frames after the release the tile top is 240: only the line is left,
    // its top at -20 + 239 = 219.
    Frame f;
    for (int n = 0; n < 239; n++) f = Step(k);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) ASSERT_EQ(f.At(x, y), (x == 30 && y >= 219) ? kWhite : 0u) << x << "," << y;
    // 260 frames after it the line is gone too.
    for (int n = 0; n < 21; n++) f = Step(k);
    for (uint32_t p : f.pixels) ASSERT_EQ(p, 0u);

    // Space while released sets the flag back to 0; the next Draw makes it -1 again.
    PressSpace();
    EXPECT_EQ(Keftales::Flag(), 0);
    Step(k);
    EXPECT_EQ(Keftales::Flag(), -1);
}

// "Flag" from the script: 0 asks for the release, -1 stops the wrapping
// without taking the line away, other values keep looping, and a text
// without the name changes nothing.
TEST(Keftales, FlagParameter) {
    Keftales k(0, 0, 320, 240);
    k.SetParameters("4 3 Speed: 5");
    EXPECT_EQ(Keftales::Flag(), 1);
    k.SetParameters("4 3 Flag: 7");
    EXPECT_EQ(Keftales::Flag(), 7);
    for (int n = 0; n < 310; n++) Step(k);  // 7 keeps the loop going
    k.SetParameters("4 3 flag: -1");
    Frame f;
    for (int n = 0; n < 300; n++) f = Step(k);
    EXPECT_EQ(Keftales::Flag(), -1);
    // The tiles ran out, the line stays whole.
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) ASSERT_EQ(f.At(x, y), x == 30 ? kWhite : 0u) << x << "," << y;
    k.SetParameters("4 3 Flag: 0");
    Step(k);
    EXPECT_EQ(Keftales::Flag(), -1);
    for (int n = 0; n < 260; n++) f = Step(k);
    for (uint32_t p : f.pixels) ASSERT_EQ(p, 0u);
}

}  // namespace
