/*
 * Tests Sprite and BlendPixel, the per-channel blend it draws with. Build encodes a picture as one
 * word stream and picks colour-key mode unless some pixel has a nonzero top byte, in which case it
 * picks alpha mode. Draw writes the stream into a 32-bit buffer of a given row width, cutting rows
 * and columns that fall outside it. It copies pixels in colour-key mode at full opacity and blends
 * them otherwise.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Base/System/Sprite.h"
#include "Base/System/font.h"
#include "Base/System/memory.h"
#include "test_files.h"

namespace {

std::vector<uint32_t> StreamOf(const Sprite& sprite, size_t words) {
    return std::vector<uint32_t>(sprite.Stream(), sprite.Stream() + words);
}

TEST(Sprite, RowsEncodeAsSkipAndVisibleRuns) {
    const uint32_t a = 0x112233, b = 0x445566, c = 0x778899, d = 0x0000AA;
    uint32_t picture[] = {
        0, 0, 0, 0,  // transparent
        a, b, c, d,  // opaque
        0, a, b, 0,  // ends in transparent pixels
        a, 0, 0, b,  // ends in a visible run
    };
    Sprite sprite;
    sprite.Build(picture, 4, 4);
    EXPECT_EQ(sprite.Mode(), Sprite::kColourKey);
    EXPECT_EQ(sprite.SpriteHeight(), 4);
    // Each row starts with a skip, possibly 0, then alternates a visible count with its pixels and
    // another skip, and ends once width pixels are covered. So row 0 is just 4; row 1 is 0, 4, a b
    // c d; row 2 is 1, 2, a b, 1; row 3 is 0, 1, a, 2, 1, b, with no trailing skip.
    std::vector<uint32_t> expected = {4, 0, 4, a, b, c, d, 1, 2, a, b, 1, 0, 1, a, 2, 1, b};
    EXPECT_EQ(StreamOf(sprite, expected.size()), expected);
}

TEST(Sprite, AnyTopByteChoosesTheAlphaMode) {
    uint32_t keyed[] = {0x00FFFFFF, 0, 0x00000001};
    uint32_t lastAlpha[] = {0x00FFFFFF, 0, 0x01000001};
    Sprite sprite;
    sprite.Build(keyed, 3, 1);
    EXPECT_EQ(sprite.Mode(), Sprite::kColourKey);
    EXPECT_EQ(StreamOf(sprite, 5), (std::vector<uint32_t>{0, 1, 0x00FFFFFF, 1, 1}));
    sprite.Build(lastAlpha, 3, 1);
    EXPECT_EQ(sprite.Mode(), Sprite::kAlpha);
    // In alpha mode a pixel with top byte 0 is transparent, whatever its colour.
    EXPECT_EQ(StreamOf(sprite, 3), (std::vector<uint32_t>{2, 1, 0x01000001}));
}

TEST(Sprite, RebuildReleasesTheOldStream) {
    uint32_t picture[6] = {1, 2, 3, 4, 5, 6};
    Sprite sprite;
    sprite.Build(picture, 3, 2);
    int32_t blocks = gMemoryManager.BlockCount();
    sprite.Build(picture, 2, 3);
    // Rebuilding frees the previous stream, so the block count stays the same even though the new
    // picture has a different shape.
    EXPECT_EQ(gMemoryManager.BlockCount(), blocks);
}

// A 3-wide, 20-high sprite whose row j holds the value j + 1, in alternating
// run patterns, drawn at x = 7.
TEST(Sprite, RowsOutsideTheScreenAreSkipped) {
    std::vector<uint32_t> picture;
    for (uint32_t j = 0; j < 20; j++) {
        uint32_t v = j + 1;
        if (j % 2) picture.insert(picture.end(), {v, 0, v});
        else picture.insert(picture.end(), {0, v, 0});
    }
    Sprite sprite;
    sprite.Build(picture.data(), 3, 20);

    // At y = -5, sprite rows 5..19 land on screen rows 0..14. At y = 230, rows 0..9 land on
    // 230..239. At -20 and 240 the sprite lies wholly outside, and -1 marks such a case.
    struct Case {
        int y;
        int firstRow, lastRow;  // sprite rows expected on screen rows 0.. or 230..
    } cases[] = {{-5, 5, 19}, {230, 0, 9}, {-20, -1, -1}, {240, -1, -1}, {0, 0, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        std::vector<uint32_t> screen(320 * 240, 0);
        sprite.Draw(7, c.y, screen.data(), 320);
        int drawnRows = 0;
        for (int row = 0; row < 240; row++) {
            uint32_t* line = &screen[row * 320];
            // Odd rows put v in column 7 and 0 in column 8, even rows the opposite, so OR-ing the
            // two gives v = j + 1 for any drawn row.
            uint32_t value = line[7] | line[8];
            if (!value) continue;
            drawnRows++;
            int j = row - c.y;
            EXPECT_EQ(value, (uint32_t)j + 1);
            EXPECT_EQ(line[7], j % 2 ? value : 0u);
            EXPECT_EQ(line[8], j % 2 ? 0u : value);
            EXPECT_EQ(line[6] | line[10], 0u);
        }
        EXPECT_EQ(drawnRows, c.firstRow < 0 ? 0 : c.lastRow - c.firstRow + 1);
    }
}

// The per-channel definition the packed arithmetic must match.
uint32_t ReferenceBlend(uint32_t s, uint32_t d, int g) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        int diff = (sc - dc) * g;
        // Integer division truncates toward zero, so negative products are rounded down by hand to
        // match floor: -65025 / 256 is -254.004, floored to -255.
        int floored = diff >= 0 ? diff / 256 : -((-diff + 255) / 256);
        out |= (uint32_t)(dc + floored) << shift;
    }
    return out;
}

TEST(Sprite, BlendMatchesTheChannelFormula) {
    // (255 - 0) * 255 = 65025, and 65025 / 256 floors to 254, which is 0xFE.
    EXPECT_EQ(BlendPixel(0xFFFFFF, 0, 255), 0xFEFEFEu);
    EXPECT_EQ(BlendPixel(0, 0xFFFFFF, 255), 0u);  // 255 + floor(-254.004)
    uint32_t state = 12345;
    // A fixed-seed linear congruential generator, so every run checks the same pairs.
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    const uint32_t edges[] = {0x000000, 0xFFFFFF, 0x00FF00, 0xFF00FF, 0x010001, 0xFEFFFE, 0x80017F};
    for (int g : {0, 1, 127, 128, 200, 255}) {
        for (uint32_t s : edges)
            for (uint32_t d : edges)
                ASSERT_EQ(BlendPixel(s | 0xAB000000, d | 0xCD000000, g), ReferenceBlend(s, d, g))
                    << std::hex << s << " " << d << " " << g;
        for (int i = 0; i < 20000; i++) {
            uint32_t s = next(), d = next();
            ASSERT_EQ(BlendPixel(s, d, g), ReferenceBlend(s, d, g)) << std::hex << s << " " << d << " " << g;
        }
    }
}

TEST(Sprite, DrawModes) {
    // Opacity 0.5 acts as g 128: (255 - 0) * 128 / 256 = 127.5, floored to 0x7F. With alpha 0x80,
    // blue gives 255 + floor(-127.5) = 0x7F too, and the alpha cases give the same result at
    // opacity 0 and 1.
    struct Case {
        const char* what;
        uint32_t pixel, under;
        float opacity;
        uint32_t expected;
    } cases[] = {
        {"copy", 0x123456, 0xFFFFFF, 1.0f, 0x123456},
        {"opacity 0.5 is g 128", 0xFFFFFF, 0x000000, 0.5f, 0x7F7F7F},
        {"opacity 0", 0xFFFFFF, 0x203040, 0.0f, 0x203040},
        {"alpha 0x80", 0x80FF0000, 0x0000FF, 1.0f, 0x7F007F},
        {"alpha ignores opacity", 0x80FF0000, 0x0000FF, 0.0f, 0x7F007F},
        {"alpha 0xFF", 0xFFFFFFFF, 0x000000, 1.0f, 0xFEFEFE},
    };
    for (const Case& c : cases) {
        uint32_t picture[2] = {c.pixel, 0};
        Sprite sprite;
        sprite.Build(picture, 2, 1);
        sprite.SetOpacity(c.opacity);
        uint32_t screen[4] = {0x99, c.under, 0x77, 0x88};
        sprite.Draw(1, 0, screen, 4);
        EXPECT_EQ(screen[1], c.expected) << c.what;
        EXPECT_EQ(screen[0], 0x99u) << c.what;
        EXPECT_EQ(screen[2], 0x77u) << c.what;  // the transparent pixel
    }
}

TEST(Sprite, BuildFromGlyph) {
    FontFile file;
    file['x'] = {2, 2, 3, {0, 255, 255, 0}};
    std::vector<unsigned char> bytes = file.Bytes();
    BitmapFont font(bytes.data(), (int32_t)bytes.size(), "glyphs.dat", 1, 1, 1);

    Sprite sprite;
    sprite.BuildFromGlyph(font, 'x');
    EXPECT_EQ(sprite.SpriteHeight(), 2);
    EXPECT_EQ(sprite.Mode(), Sprite::kColourKey);
    // Row 0 is a skip of 0, one visible pixel 0xFFFFFF and a skip of 1; the stream then starts row
    // 1 with a skip of 1.
    EXPECT_EQ(StreamOf(sprite, 6), (std::vector<uint32_t>{0, 1, 0xFFFFFF, 1, 1, 1}));

    // A code with an empty entry, or none, builds a sprite that draws nothing.
    uint32_t screen[4] = {5, 5, 5, 5};
    for (int code : {(int)' ', 9}) {
        sprite.BuildFromGlyph(font, code);
        EXPECT_EQ(sprite.SpriteHeight(), 0);
        sprite.Draw(0, 0, screen, 4);
    }
    EXPECT_EQ(screen[0], 5u);
}

// A sprite sliding past the left or right edge is cut at the row's ends: no
// pixel wraps into the next row or lands outside the buffer.
TEST(Sprite, ColumnsOutsideTheRowAreCut) {
    // Row pattern: transparent, a, b, transparent, c, d (two visible runs).
    const uint32_t a = 0x10, b = 0x20, c = 0x30, d = 0x40;
    uint32_t keyed[] = {0, a, b, 0, c, d, 0, a, b, 0, c, d};
    uint32_t alpha[12];
    // Visible pixels get top byte 0xFF so this picture builds in alpha mode; zero pixels stay 0
    // and so stay transparent.
    for (int i = 0; i < 12; i++) alpha[i] = keyed[i] ? keyed[i] | 0xFF000000u : 0;
    // At x = -2 the first two sprite columns fall off the left, putting b at column 0. At x = 3
    // the last sprite column would land on column 8, and it is dropped rather than wrapped into
    // the next row.
    struct Case {
        int x;
        const char* row;  // expected buffer row, '.' = untouched, letters = pixels
    } cases[] = {
        {0, ".ab.cd.."}, {-2, "b.cd...."}, {-4, "cd......"}, {-6, "........"},
        {3, "....ab.c"}, {5, "......ab"}, {8, "........"}, {-100, "........"}, {100, "........"},
    };
    for (int m = 0; m < 3; m++) {
        Sprite sprite;
        // Mode 0 is colour key at full opacity, a plain copy. Mode 1 is colour key at opacity 0.5,
        // a blend with g 128. Mode 2 is alpha with alpha 0xFF, a blend with g 255.
        sprite.Build(m == 2 ? alpha : keyed, 6, 2);
        if (m == 1) sprite.SetOpacity(0.5f);
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "mode case " << m << " x " << k.x);
            // Three rows of 8 with guards: row 0 above, sprite rows 1 and 2.
            std::vector<uint32_t> buffer(8 * 3 + 2, 0xEE);
            // One guard word before and one after the three rows catch writes just outside the
            // rows, and row 0 shows that nothing lands above the sprite.
            uint32_t* screen = buffer.data() + 1;
            sprite.Draw(k.x, 1, screen, 8);
            EXPECT_EQ(buffer.front(), 0xEEu);
            EXPECT_EQ(buffer.back(), 0xEEu);
            for (int col = 0; col < 8; col++) {
                EXPECT_EQ(screen[col], 0xEEu);
                for (int row = 1; row < 3; row++) {
                    uint32_t got = screen[row * 8 + col];
                    char want = k.row[col];
                    if (want == '.') {
                        EXPECT_EQ(got, 0xEEu) << col;
                        continue;
                    }
                    uint32_t s = want == 'a' ? a : want == 'b' ? b : want == 'c' ? c : d;
                    uint32_t expected = m == 0 ? s : m == 1 ? BlendPixel(s, 0xEE, 128) : BlendPixel(s, 0xEE, 255);
                    EXPECT_EQ(got, expected) << col;
                }
            }
        }
    }
}

}  // namespace
