/*
 * Checks the charset tool from art text to the bytes the scrollers read. ParseCharsetArt turns
 * '#'/'.' art into a font and reports faults by line. PackScrollFont packs that font into the file
 * layout. ScrollText is built only after the packed file is in the scratch folder, and it must
 * show the same font and draw the art's columns. Two more tests read the show's own art and scroll
 * texts from the source tree and the packed font from the build tree, so they need both a source
 * checkout and a prior build.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/Scroller/scroll-text.h"
#include "effects/Scroller/scroll-texts.h"
#include "tests/effects/text-data.h"
#include "tools/charset/charset.h"

namespace {

using CharsetTest = InScratchFolder;

// Reads the whole file byte for byte, with no newline translation; a file that cannot be opened
// gives an empty string rather than an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Art for three characters: '0' and 'Z' (top and bottom half of the font) and
// 'o', the last code, each a different pattern.
const char kArt[] =
    "; test art\r\n"
    "[0]\r\n#.......\r\n.#......\r\n..#.....\r\n...#....\r\n....#...\r\n.....#..\r\n......#.\r\n.......#\r\n"
    "\r\n[Z]\r\n########\r\n........\r\n########\r\n........\r\n########\r\n........\r\n########\r\n........\r\n"
    "[o]\n##......\n##......\n........\n........\n........\n........\n......##\n......##\n";

// Art -> font -> file -> the scrollers' reader: the columns the scroll text
// writes are the art's columns.
TEST_F(CharsetTest, ArtRoundTripsThroughTheFileToTheScrollText) {
    unsigned char font[kScrollFontSize];
    std::string error;
    ASSERT_TRUE(ParseCharsetArt(kArt, font, &error)) << error;
    unsigned char file[kScrollFontFileSize];
    PackScrollFont(font, file);
    // The scroll text below is built after this write, so it can find the packed font under this
    // name in the scratch folder.
    WriteBytes("future88.img", std::vector<unsigned char>(file, file + sizeof file));

    ScrollText text(27, "0Zo");
    EXPECT_EQ(memcmp(text.Font(), font, kScrollFontSize), 0);
    // After 27 columns the ring holds the three characters, 9 columns each.
    uint32_t* oldest = nullptr;
    // Only the pointer from the last of the 27 calls is kept, and the checks below index the ring
    // through it.
    for (int i = 0; i < 27; i++) oldest = text.NextColumn();
    const char* rows[3][8] = {
        {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"},
        {"########", "........", "########", "........", "########", "........", "########", "........"},
        {"##......", "##......", "........", "........", "........", "........", "......##", "......##"},
    };
    for (int ch = 0; ch < 3; ch++)
        for (int k = 0; k < 8; k++) {
            std::string seen;
            // The ring is read as rows of 27 cells: glyph row k is on ring row 2k, character ch
            // starts at column 9ch, and each character's first column is blank. For ch 1, k 2, x 3
            // the index is 2*2*27 + 9 + 3 = 120, which is the second art column of the Z's third
            // row.
            for (int x = 0; x < 9; x++) seen += oldest[2 * k * 27 + 9 * ch + x] == kScrollLit ? '#' : '.';
            EXPECT_EQ(seen, std::string(".") + rows[ch][k]) << "character " << ch << " row " << k;
        }
}

TEST_F(CharsetTest, FaultsNameTheLine) {
    struct Case {
        std::string art, error;
    };
    const std::string rows = "........\n........\n........\n........\n........\n........\n........\n........\n";
    const Case cases[] = {
        {"A\n", "line 1: expected a character line like [A], found \"A\""},
        {"[p]\n" + rows, "line 1: code 112 lies outside 32..111"},
        {"[A]\n" + rows + "[A]\n" + rows, "line 10: character [A] is drawn twice"},
        {"[A]\n.......\n", "line 2: a row must be 8 of '#' and '.', found \".......\""},
        {"[A]\n#######x\n", "line 2: a row must be 8 of '#' and '.', found \"#######x\""},
        {"[A]\n........\n", "line 2: the last character has only 1 rows"},
    };
    for (const Case& c : cases) {
        unsigned char font[kScrollFontSize];
        std::string error;
        EXPECT_FALSE(ParseCharsetArt(c.art, font, &error)) << c.art;
        EXPECT_EQ(error, c.error);
    }
}

// The show's art draws every character the scrollers' texts use, and the
// build wrote the file the tool makes from it.
TEST(CharsetData, TheShowsFontCoversTheTexts) {
    std::string art = ReadText(LUMORA_SOURCE_DIR "/data/sources/charset/future88.txt");
    unsigned char font[kScrollFontSize];
    std::string error;
    ASSERT_TRUE(ParseCharsetArt(art, font, &error)) << error;
    for (const char* text : {kEdgeScrollerText, kSplineScrollerText})
        for (const char* c = text; *c; c++) {
            if (*c == ' ') continue;
            // The assert requires every non-space character of both texts to have a place in the
            // font.
            int32_t offset = ScrollGlyphOffset((unsigned char)*c);
            ASSERT_GE(offset, 0) << *c;
            int ink = 0;
            // The loop reads a glyph's 8 rows 40 bytes apart, starting at its offset; any set bit
            // in any row counts as art.
            for (int k = 0; k < 8; k++) ink |= font[offset + 40 * k];
            EXPECT_NE(ink, 0) << "no art for '" << *c << "'";
        }
    unsigned char file[kScrollFontFileSize];
    PackScrollFont(font, file);
    // The file from the build must match, byte for byte, what packing the current art gives, so
    // art changed without a rebuild fails here.
    std::string built = ReadText(LUMORA_BINARY_DIR "/data-gen/future88.img");
    ASSERT_EQ(built.size(), sizeof file);
    EXPECT_EQ(memcmp(built.data(), file, sizeof file), 0);
}

// The texts keep the lengths, margins and character sets the scrollers are
// made for.
TEST(CharsetData, TheScrollTextsKeepTheirShape) {
    struct Case {
        const char* text;
        size_t length, leading, trailing;
        const char* others;  // besides upper-case letters and spaces
    };
    const Case cases[] = {
        {kEdgeScrollerText, 767, 25, 7, "6!().:/"},
        {kSplineScrollerText, 1647, 5, 51, "124!./"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(text.size(), c.length);
        // The index of the first non-space equals the count of leading spaces. The trailing count
        // is measured back from the last index, so 767 characters with 7 trailing spaces put the
        // last non-space at index 759.
        EXPECT_EQ(text.find_first_not_of(' '), c.leading);
        EXPECT_EQ(text.size() - 1 - text.find_last_not_of(' '), c.trailing);
        for (char ch : text)
            EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || ch == ' ' || strchr(c.others, ch)) << ch;
    }
    EXPECT_NE(std::string(kEdgeScrollerText).find("  ("), std::string::npos);
    EXPECT_NE(std::string(kSplineScrollerText).find(" . "), std::string::npos);
}

}  // namespace
