#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/Schriften/schriften.h"
#include "tests/effects/text-data.h"

namespace {

using SchriftenTest = InScratchFolder;

// Every letter of both addresses is a 5 x 5 box of full ink, 2 rows below the
// drawing position, advancing 7 pixels: address A (14 letters, 98 pixels)
// starts at column 160 - 49 = 111, address B (13 letters, 91 pixels) at
// 160 - 45 = 115; both hang from row 130, so the boxes cover rows 132..136.
constexpr uint32_t kPicture = 0x80204060;  // the top byte is kept by the copy
constexpr int32_t kStartA = 111, kStartB = 115, kBoxTop = 132, kBox = 5;

void WriteData() {
    WriteBoxFont("gogofontbig.dat", "vm.example.comorg/", kBox, kBox, 2);
    WritePicture(320, 240, kPicture);
}

struct Timeline {
    Schriften effect{0, 0, kScreenWidth, kScreenHeight};
    std::vector<uint32_t> frame = std::vector<uint32_t>(kScreenWidth * kScreenHeight, 0);
    int next = 0;

    // Frames up to number last, at 70 frames a second from t = 1 s (the
    // shared start time is taken from the first Advance).
    void To(int last) {
        for (; next <= last; next++) {
            effect.Advance(1.0 + next / 70.0);
            effect.Draw(frame.data(), kScreenWidth);
        }
    }
    uint32_t At(int x, int y) const { return frame[y * kScreenWidth + x]; }
};

TEST_F(SchriftenTest, AddressAFadesInLetterByLetterOverThePicture) {
    WriteData();
    Timeline run;
    EXPECT_EQ(run.effect.XA(0), kStartA);
    EXPECT_EQ(run.effect.XA(13), kStartA + 13 * 7);
    EXPECT_EQ(run.effect.YA(0), 132);
    EXPECT_EQ(run.effect.XB(0), kStartB);

    struct Case {
        int frame;
        uint32_t letter;  // a pixel inside a letter box
    };
    // Blends of white over (0x20, 0x40, 0x60): d + floor((255 - d) * g / 256),
    // top byte 0. Frame 0: opacity 0 (g = 0); frame 1: 1/140 (g = 2); frame
    // 105: 0.75 (g = 191); frame 200, in the stand: the last fade-in value
    // 139/140 (g = 253), blended rather than copied.
    const Case cases[] = {
        {0, 0x00204060}, {1, 0x00214161}, {105, 0x00C6CED6}, {200, 0x00FCFCFD},
    };
    for (const Case& c : cases) {
        run.To(c.frame);
        for (int i = 0; i < Schriften::kLengthA; i++) {
            int x = kStartA + 7 * i;
            EXPECT_EQ(run.At(x, kBoxTop), c.letter) << c.frame << " letter " << i;
            EXPECT_EQ(run.At(x + 4, kBoxTop + 4), c.letter) << c.frame << " letter " << i;
            EXPECT_EQ(run.At(x + 5, kBoxTop), kPicture) << c.frame << " gap after letter " << i;
        }
        EXPECT_EQ(run.At(kStartA, kBoxTop - 1), kPicture);
        EXPECT_EQ(run.At(kStartA, kBoxTop + 5), kPicture);
        EXPECT_EQ(run.At(0, 0), kPicture);
        EXPECT_EQ(run.At(319, 239), kPicture);
    }
}

// From 4 s the letters of A drift apart around letter 7, 0.6 pixels a frame
// more for each letter further out, and are cut at the screen's sides.
TEST_F(SchriftenTest, SpreadingLettersAreCutAtTheSides) {
    WriteData();
    Timeline run;
    run.To(280);  // e = 4.0: not yet (the bounds are strict)
    EXPECT_EQ(run.effect.XA(0), kStartA);
    run.To(307);  // 27 spreading frames
    EXPECT_NEAR(run.effect.XA(0), kStartA - 27 * 4.2, 1e-3);  // -2.4: columns -2..2
    EXPECT_EQ(run.effect.XA(7), kStartA + 49);
    EXPECT_NEAR(run.effect.XA(13), kStartA + 91 + 27 * 3.6, 1e-3);  // 299.2
    run.To(312);  // 32 frames: letter 13 at 317.2, columns 317..321
    EXPECT_NEAR(run.effect.XA(13), kStartA + 91 + 32 * 3.6, 1e-3);
    // The entry past the last letter moves too (never drawn).
    EXPECT_NEAR(run.effect.XA(14), 32 * 4.2, 1e-3);

    for (int y = kBoxTop; y < kBoxTop + kBox; y++) {
        for (int x = 317; x <= 319; x++) EXPECT_NE(run.At(x, y), kPicture) << x << "," << y;
        // Nothing wraps into the next row's start.
        EXPECT_EQ(run.At(0, y + 1), kPicture) << y + 1;
        EXPECT_EQ(run.At(1, y + 1), kPicture) << y + 1;
    }
}

// Address B replaces A after 6 s; after 12 s the picture darkens by 2 per
// channel a frame (the top byte stays), and the letters are drawn after the
// darkening, so they are not darkened.
TEST_F(SchriftenTest, AddressBThenThePictureDarkensUnderTheLetters) {
    WriteData();
    Timeline run;
    run.To(421);  // e = 6.014: B at opacity 1/140
    EXPECT_EQ(run.At(kStartB, kBoxTop), 0x00214161u);
    EXPECT_EQ(run.At(kStartA, kBoxTop), kPicture);  // A's first letter is gone
    EXPECT_EQ(run.At(kStartA + 1, kBoxTop), kPicture);

    run.To(840);  // e = 12.0: not yet
    EXPECT_EQ(run.At(0, 0), kPicture);
    EXPECT_EQ(Schriften::DarkeningAmount(), 0u);
    run.To(841);  // darkens by 0 first
    EXPECT_EQ(run.At(0, 0), kPicture);
    run.To(842);
    EXPECT_EQ(run.At(0, 0), 0x801E3E5Eu);
    EXPECT_EQ(run.At(319, 239), 0x801E3E5Eu);
    run.To(891);  // 0x60 is gone after 48 steps
    EXPECT_EQ(run.At(0, 0), 0x80000000u);
    // B's last opacity, just over 0 (g = 2), over black: not darkened.
    // Letter 6 has moved left by the spread base alone, which grew from 0
    // by 0.01 in each of the 139 frames 701..839: 0.01 * (0 + ... + 138).
    int x6 = (int)lrintf(run.effect.XB(6));
    EXPECT_NEAR(run.effect.XB(6), kStartB + 42 - 95.91, 0.01);
    EXPECT_EQ(run.At(x6 + 2, kBoxTop + 2), 0x00010101u);
    run.To(841 + 126);
    EXPECT_EQ(Schriften::DarkeningAmount(), 0xFEFEFEu);
    run.To(841 + 127);
    EXPECT_EQ(Schriften::DarkeningAmount(), 0xFFFFFFu);
    run.To(841 + 130);
    EXPECT_EQ(Schriften::DarkeningAmount(), 0xFFFFFFu);
}

}  // namespace
