#include <gtest/gtest.h>

#include <vector>

#include "effects/Scroller/scroll-text.h"
#include "tests/effects/text-data.h"

namespace {

using ScrollTextTest = InScratchFolder;

// The lit text rows (bit k = row k) of the column a NextColumn call wrote: the
// newest column, relative column count - 1.
uint32_t NewestColumn(const uint32_t* oldest, int32_t columns) {
    uint32_t rows = 0;
    for (int k = 0; k < 8; k++)
        if (oldest[2 * k * columns + columns - 1] == kScrollLit) rows |= 1u << k;
        else EXPECT_EQ(oldest[2 * k * columns + columns - 1], 0u);
    return rows;
}

// 'A' is a diagonal: its pixel column c is lit in row c only. 'p' (112) has
// no glyph, so the text "Ap" reads as A and a blank character.
TEST_F(ScrollTextTest, EachCharacterIsABlankColumnThenItsEightPixelColumns) {
    ScrollFont font;
    for (int k = 0; k < 8; k++) font.SetRow('A', k, (unsigned char)(0x80 >> k));
    font.Fill('H', 0xFF);  // what a lookup of 'p' without the range check would read
    font.Write();
    ScrollText text(30, "Ap");

    struct Call {
        int number;     // 1-based NextColumn call
        uint32_t rows;  // lit rows of the column it writes
    };
    const Call calls[] = {
        {1, 0},                        // the blank column before 'A'
        {2, 0x01}, {3, 0x02}, {9, 0x80},  // A's pixel columns 0, 1 and 7
        {10, 0},  {11, 0},  {18, 0},   // 'p': blank column and 8 blank pixel columns
        {19, 0},  {20, 0x01},          // the text repeats without a gap
        {27, 0x80}, {28, 0}, {37, 0}, {38, 0x01},
    };
    int done = 0;
    for (const Call& call : calls) {
        uint32_t* oldest = nullptr;
        while (done < call.number) {
            oldest = text.NextColumn();
            done++;
        }
        EXPECT_EQ(NewestColumn(oldest, 30), call.rows) << "call " << call.number;
        // The oldest column follows the newest round the ring.
        EXPECT_EQ(oldest - text.Ring(), done % 30) << "call " << call.number;
    }
    // Every text row is kept in two ring rows.
    const uint32_t* ring = text.Ring();
    for (int k = 0; k < 8; k++)
        for (int c = 0; c < 30; c++) ASSERT_EQ(ring[2 * k * 30 + c], ring[(2 * k + 1) * 30 + c]);
}

// Only the first plane of each 8-byte group is kept; a short file counts as
// zero-filled and a long one is read to 2,560 bytes only.
TEST_F(ScrollTextTest, ShortAndLongFontFiles) {
    struct Case {
        std::vector<unsigned char> file;
        unsigned char first, second, third, last;  // font bytes 0, 1, 2 and 639
    };
    std::vector<unsigned char> groups(kScrollFontFileSize, 0);
    groups[8] = 0x11;       // group 1: font byte 2
    groups[2553] = 0x22;    // the last group's second byte: font byte 639
    groups[2554] = 0x33;    // its third byte: another plane
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{0xAB, 0xCD, 0xEF}, 0xAB, 0xCD, 0, 0},
        {groups, 0, 0, 0x11, 0x22},
        {std::vector<unsigned char>(3000, 0xFF), 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        WriteBytes("future88.img", c.file);
        ScrollText text(80, "A");
        const unsigned char* font = text.Font();
        EXPECT_EQ(font[0], c.first) << c.file.size();
        EXPECT_EQ(font[1], c.second) << c.file.size();
        EXPECT_EQ(font[2], c.third) << c.file.size();
        EXPECT_EQ(font[639], c.last) << c.file.size();
        int lit = 0;
        for (int i = 3; i < 639; i++) lit += font[i] != 0;
        EXPECT_EQ(lit, c.file.size() == 3000 ? 636 : 0) << c.file.size();
    }
}

}  // namespace
