#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "effects/Sprites/sprites.h"
#include "tests/effects/text-data.h"

namespace {

using SpritesTest = InScratchFolder;
using Pixel = std::pair<int, int>;  // x, y

constexpr uint32_t kBackground = 0x00123456;

// Every letter is a 3 x 4 box of full ink one row below its position,
// advancing 5 pixels: letter i starts at column 10 + 5i and row 281.
struct Hint {
    bool fontWritten = (WriteBoxFont("gogofont10.dat", "youmaprsce.", 3, 4, 1), true);  // before the effect
    Sprites effect{0, 0, kScreenWidth, kScreenHeight};
    int next = 0;  // frames at 70 a second from t = 2 s

    std::set<Pixel> DrawFrame() {
        std::vector<uint32_t> frame(kScreenWidth * kScreenHeight, kBackground);
        effect.Draw(frame.data(), kScreenWidth);
        std::set<Pixel> ink;
        for (int y = 0; y < kScreenHeight; y++)
            for (int x = 0; x < kScreenWidth; x++) {
                uint32_t p = frame[y * kScreenWidth + x];
                if (p == kBackground) continue;
                EXPECT_EQ(p, 0x00FFFFFFu) << x << "," << y;  // copied, opacity 1
                ink.insert({x, y});
            }
        return ink;
    }
    std::set<Pixel> To(int last) {
        for (; next <= last; next++) effect.Advance(2.0 + next / 70.0);
        return DrawFrame();
    }
};

// The boxes of the given letters with their top rows, cut at row 239.
std::set<Pixel> Boxes(const std::vector<std::pair<int, int>>& letters) {
    std::set<Pixel> ink;
    for (auto [i, top] : letters)
        for (int y = top; y < top + 4 && y < kScreenHeight; y++)
            for (int x = 10 + 5 * i; x < 13 + 5 * i; x++) ink.insert({x, y});
    return ink;
}

TEST_F(SpritesTest, LettersRiseInAWaveStandAndSink) {
    Hint hint;
    EXPECT_EQ(hint.effect.X(18), 10 + 5 * 18);
    EXPECT_EQ(hint.effect.Y(0), 281);
    EXPECT_TRUE(hint.DrawFrame().empty());  // idle
    hint.effect.SetParameters("4 3 Color: 5");
    EXPECT_EQ(hint.effect.State(), 0);
    hint.effect.SetParameters("4 3 Start: 1");
    EXPECT_EQ(hint.effect.State(), 1);
    EXPECT_TRUE(hint.DrawFrame().empty());  // requested: still below the screen

    hint.To(0);  // the run starts: every letter at row 280
    EXPECT_EQ(hint.effect.State(), 2);
    EXPECT_EQ(hint.effect.Y(0), 280);
    EXPECT_EQ(hint.effect.Y(18), 280);

    // Frame 30: letter 0 at phase 0.9, 280 - 55 sin 0.9 = 236.92; letter 1 at
    // 0.8 still below the screen (240.55).
    EXPECT_EQ(hint.To(30), Boxes({{0, 237}}));
    EXPECT_NEAR(hint.effect.Y(1), 240.545, 0.01);

    // Frame 139, just before 2 s: all have reached row 225 (the last one's
    // phase passed pi/2 at frame 113); the dots 3, 7 and 13 are not drawn.
    std::vector<std::pair<int, int>> top;
    for (int i = 0; i < Sprites::kLength; i++)
        if (i != 3 && i != 7 && i != 13) top.push_back({i, 225});
    EXPECT_EQ(hint.To(139), Boxes(top));
    EXPECT_EQ(hint.To(280), Boxes(top));  // standing until 4 s

    // Sinking, from phase 0 again: frame 311 is the 31st sinking frame.
    hint.To(311);
    EXPECT_NEAR(hint.effect.Y(0), 280 - 55 * 0.621610, 0.01);  // cos 0.9
    EXPECT_NEAR(hint.effect.Y(2), 280 - 55 * 0.764842, 0.01);  // cos 0.7
    EXPECT_NEAR(hint.effect.Y(5), 280 - 55 * 0.921061, 0.01);  // cos 0.4
    EXPECT_EQ(hint.effect.Y(18), 225);

    EXPECT_TRUE(hint.To(420).empty());  // all back at row 280
    EXPECT_EQ(hint.effect.State(), 2);
    hint.To(421);  // past 6 s: idle again
    EXPECT_EQ(hint.effect.State(), 0);

    // A new run starts from where the letters are.
    hint.effect.SetParameters("start: 1");
    hint.To(422);
    EXPECT_EQ(hint.effect.State(), 2);
    EXPECT_EQ(hint.effect.Y(0), 280);
}

}  // namespace
