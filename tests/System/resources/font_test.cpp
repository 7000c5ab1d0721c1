#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/System/font.h"
#include "test_files.h"

namespace {

// 'A': 2 x 3 with one row down; 'W': 10 x 2; '|': no glyph but 30 rows high;
// '^': a glyph reaching 2 rows above the drawing position.
FontFile SmallFont() {
    FontFile font;
    font['A'] = {2, 3, 1, {255, 0, 128, 255, 0, 0}};
    font['W'] = {10, 2, 0, std::vector<unsigned char>(20, 0)};
    font['|'] = {0, 30, 0, {}};
    font['^'] = {1, 1, -2, {0}};
    return font;
}

struct Screen {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(320 * 240, 0x55);
    uint32_t At(int x, int y) const { return pixels[y * 320 + x]; }
    int Changed() const {
        int n = 0;
        for (uint32_t p : pixels) n += p != 0x55;
        return n;
    }
};

TEST(BitmapFont, GlyphsFromTheFileLayout) {
    std::vector<unsigned char> bytes = SmallFont().Bytes();
    BitmapFont font(bytes.data(), (int32_t)bytes.size(), "small.dat", 1.0f, 0.5f, 0.0f);
    EXPECT_EQ(font.FontHeight(), 30);  // an entry without a glyph still counts

    const FontGlyph* a = font.Glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 2);
    EXPECT_EQ(a->height, 3);
    EXPECT_EQ(a->yOffset, 1);
    // ink 255 - byte; green 127.5 and 63.5 round to even.
    std::vector<uint32_t> pixels(a->pixels, a->pixels + 6);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0, 0xFF8000, 0x7F4000, 0, 0xFF8000, 0xFF8000}));
    EXPECT_EQ(font.Glyph('|')->pixels, nullptr);
    EXPECT_EQ(font.Glyph(20), nullptr);
    EXPECT_EQ(font.Glyph(128), nullptr);
    EXPECT_EQ(font.Glyph('~')->width, 0);  // the last entries are read too
}

TEST(BitmapFont, AdvancesAndTextWidth) {
    std::vector<unsigned char> bytes = SmallFont().Bytes();
    BitmapFont font(bytes.data(), (int32_t)bytes.size(), "small.dat", 1, 1, 1);
    EXPECT_EQ(font.CharAdvance('A'), 4);
    EXPECT_EQ(font.CharAdvance(' '), 2);  // a space of width 0
    EXPECT_EQ(font.CharAdvance('\t'), 3);
    EXPECT_EQ(font.CharAdvance(200), 3);
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.TextWidth("A"), 4);
    EXPECT_EQ(font.TextWidth("\tA A\xE9"), 3 + 4 + 2 + 4 + 3);
}

TEST(BitmapFont, GlyphsAreDrawnWholeOrNotAtAll) {
    std::vector<unsigned char> bytes = SmallFont().Bytes();
    BitmapFont font(bytes.data(), (int32_t)bytes.size(), "small.dat", 1, 1, 1);

    struct Case {
        int x, y, character;
        bool drawn;
    } cases[] = {
        {318, 0, 'A', true},    // right edge at 320
        {319, 0, 'A', false},   // one column past it
        {0, 236, 'A', true},    // 236 + 1 + 3 = 240
        {0, 237, 'A', false},
        {-1, 0, 'A', false},
        {0, -1, 'A', false},
        {5, 5, '|', false},     // no pixels
        {5, 5, 9, false},       // no glyph
        {5, 1, '^', false},     // would start above row 0
        {5, 2, '^', true},
    };
    for (const Case& c : cases) {
        Screen screen;
        font.DrawGlyph(screen.pixels.data(), c.x, c.y, c.character, 320, 320, 240);
        EXPECT_EQ(screen.Changed() != 0, c.drawn) << c.x << "," << c.y << " " << c.character;
    }

    Screen screen;
    font.DrawGlyph(screen.pixels.data(), 10, 20, 'A', 320, 320, 240);
    EXPECT_EQ(screen.At(10, 21), 0x55u);  // an empty pixel leaves the destination
    EXPECT_EQ(screen.At(11, 21), 0xFFFFFFu);
    EXPECT_EQ(screen.At(10, 22), 0x7F7F7Fu);
    EXPECT_EQ(screen.Changed(), 4);
}

TEST(BitmapFont, DrawTextAdvancesPastUndrawnCharacters) {
    std::vector<unsigned char> bytes = SmallFont().Bytes();
    BitmapFont font(bytes.data(), (int32_t)bytes.size(), "small.dat", 1, 1, 1);
    struct Case {
        const char* text;
        int x;
        int firstInkColumn;  // the top-right pixel of the first 'A' drawn
    } cases[] = {
        {"\tA", 0, 3 + 1},
        {" A", 0, 2 + 1},
        {"AA", -4, 0 + 1},         // the first 'A' starts left of the screen
        {"W\tA", 312, -1},         // 'W' passes column 320; 'A' too, 13 columns on
        {"\t\tWA", 300, 306 + 12 + 1},
    };
    for (const Case& c : cases) {
        Screen screen;
        font.DrawText(screen.pixels.data(), c.x, 10, c.text, 320);
        std::vector<int> ink;
        for (int x = 0; x < 320; x++)
            if (screen.At(x, 11) == 0xFFFFFF) ink.push_back(x);
        if (c.firstInkColumn < 0) {
            EXPECT_TRUE(ink.empty()) << c.text;
        } else {
            ASSERT_FALSE(ink.empty()) << c.text;
            EXPECT_EQ(ink.back(), c.firstInkColumn) << c.text;
        }
    }
}

TEST(BitmapFontDeathTest, DamagedFilesAreFatal) {
    std::vector<unsigned char> bytes = SmallFont().Bytes();
    // Cut inside the pixels of 'A' (entries before it: 44 empty ones of 8 bytes).
    int32_t cut = 44 * 8 + 12 + 3;
    EXPECT_EXIT(BitmapFont(bytes.data(), cut, "cut.dat", 1, 1, 1), testing::ExitedWithCode(1),
                "Font cut.dat: the file ends inside the glyph of code 65");
    EXPECT_EXIT(BitmapFont(bytes.data(), (int32_t)bytes.size() - 1, "short.dat", 1, 1, 1),
                testing::ExitedWithCode(1), "Font short.dat: the file ends inside the glyph of code 127");

    FontFile negative = SmallFont();
    negative['B'] = {-4, 2, 0, {}};
    bytes = negative.Bytes();
    EXPECT_EXIT(BitmapFont(bytes.data(), (int32_t)bytes.size(), "neg.dat", 1, 1, 1), testing::ExitedWithCode(1),
                "Font neg.dat: the glyph of code 66 has the size -4 x 2");

    // Sizes above the bound, checked before the file's length: a glyph of
    // height 0 has no pixel bytes, so its width alone would overflow advances.
    struct Oversized {
        int32_t width, height;
        const char* message;
    } const oversized[] = {
        {0x7FFFFFFF, 0, "Font big.dat: the glyph of code 65 has the size 2147483647 x 0"},
        {1025, 0, "Font big.dat: the glyph of code 65 has the size 1025 x 0"},
        {1, 1025, "Font big.dat: the glyph of code 65 has the size 1 x 1025"},
        {100000, 100000, "Font big.dat: the glyph of code 65 has the size 100000 x 100000"},
    };
    for (const Oversized& o : oversized) {
        FontFile big;
        big['A'] = {o.width, o.height, 0, {}};
        bytes = big.Bytes();
        EXPECT_EXIT(BitmapFont(bytes.data(), (int32_t)bytes.size(), "big.dat", 1, 1, 1), testing::ExitedWithCode(1),
                    o.message);
    }
}

TEST(BitmapFont, WidestGlyphKeepsTextWidthsExact) {
    // At the bound: 1024 wide and 0 high (no pixel bytes), advance 1026.
    FontFile wide;
    wide['A'] = {1024, 0, 0, {}};
    std::vector<unsigned char> bytes = wide.Bytes();
    BitmapFont font(bytes.data(), (int32_t)bytes.size(), "wide.dat", 1, 1, 1);
    EXPECT_EQ(font.CharAdvance('A'), 1026);
    EXPECT_EQ(font.TextWidth("AA"), 2052);
    std::string many(100000, 'A');
    EXPECT_EQ(font.TextWidth(many.c_str()), 102600000);
}

}  // namespace
