/*
 * Runs the font builder on a bold TrueType file and checks its output by loading it the way the
 * program does. BuiltFont builds the bytes, writes them under a name in the working folder, reads
 * them back through File, and hands them to BitmapFont; the tests then inspect glyph boxes,
 * offsets and pixels. DescribedSize recomputes the file length from the loaded glyph entries, so a
 * test fails if the file holds anything beyond them. A last test round-trips a small image through
 * the TGA writer and the program's loader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/System/File.h"
#include "Base/System/ResourceLoader/tgaloader.h"
#include "Base/System/font.h"
#include "Base/System/memory.h"
#include "tools/common/tga-writer.h"
#include "tools/fontbuild/fontbuild.h"

namespace {

// The font tests read this system path, so they need these fonts installed.
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Builds a font with the tool, writes it, and reads it back the way effects do:
// File, Size, one Read, BitmapFont.
struct BuiltFont {
    // Keeps the built bytes so a test can compare their length with DescribedSize.
    std::vector<unsigned char> bytes;
    // Owned by this struct: created in the constructor and deleted in the destructor.
    BitmapFont* font = nullptr;

    // A failed build is recorded with EXPECT rather than ASSERT, so the constructor still goes on
    // to write and load whatever bytes it got.
    explicit BuiltFont(const FontBuildOptions& options, const char* name) {
        std::string error;
        bool ok = BuildFontData(kFontPath, options, &bytes, &error);
        EXPECT_TRUE(ok) << error;
        FILE* f = fopen(name, "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);

        File file;
        file.Open(name);
        int32_t size = file.Size();
        unsigned char* data = static_cast<unsigned char*>(MEM_ALLOC(size));
        file.Read(data, 1, size);
        file.Close();
        font = new BitmapFont(data, size, name, 1, 1, 1);
        MEM_FREE(data);
    }
    ~BuiltFont() { delete font; }
};

// The size of the file the entries describe: it must be all of it.
size_t DescribedSize(const BitmapFont& font) {
    size_t size = 0;
    // Codes 21 to 127 give 107 entries of 8 bytes each. A glyph with a width adds 4 bytes plus one
    // byte per pixel, so a 7 x 10 glyph takes 8 + 4 + 70 = 82 bytes.
    for (int code = 21; code <= 127; code++) {
        const FontGlyph* g = font.Glyph(code);
        size += 8;
        if (g->width) size += 4 + (size_t)g->width * g->height;
    }
    return size;
}

TEST(FontBuild, GlyphsSitOnOneBaseline) {
    FontBuildOptions options;
    options.pixelSize = 14;
    BuiltFont built(options, "fontbuild14.dat");
    const BitmapFont& font = *built.font;
    EXPECT_EQ(DescribedSize(font), built.bytes.size());

    // Codes 21 to 31, and 127, have entries but no drawn glyph.
    for (int code = 21; code < 32; code++) EXPECT_EQ(font.Glyph(code)->width, 0) << code;
    EXPECT_EQ(font.Glyph(127)->width, 0);

    const FontGlyph* upper = font.Glyph('A');
    const FontGlyph* lower = font.Glyph('x');
    const FontGlyph* descender = font.Glyph('g');
    ASSERT_GT(upper->width, 0);
    EXPECT_GE(upper->height, 9);
    EXPECT_LE(upper->height, 12);
    // yOffset + height is the row just below a glyph's box, so equal sums put 'A' and 'x' on one
    // baseline. 'g' must reach lower than 'A', and 'x' must start lower.
    EXPECT_EQ(upper->yOffset + upper->height, lower->yOffset + lower->height);  // same baseline
    EXPECT_GT(descender->yOffset + descender->height, upper->yOffset + upper->height);
    EXPECT_GT(lower->yOffset, upper->yOffset);

    int minOffset = 1000;
    for (int code = 33; code < 127; code++) {
        const FontGlyph* g = font.Glyph(code);
        if (g->width == 0) continue;
        EXPECT_GE(g->yOffset, 0) << code;
        minOffset = std::min(minOffset, g->yOffset);
    }
    EXPECT_EQ(minOffset, 0);  // the tallest glyph starts at the drawing position

    // Bold strokes reach full ink; the space has a width but no ink.
    bool fullInk = false;
    // 0xFFFFFF is full intensity in every channel; at least one pixel of 'A' must reach it.
    for (int i = 0; i < upper->width * upper->height; i++) fullInk |= upper->pixels[i] == 0xFFFFFF;
    EXPECT_TRUE(fullInk);
    EXPECT_GT(font.Glyph(' ')->width, 0);
    EXPECT_EQ(font.Glyph(' ')->height, 0);
}

TEST(FontBuild, MonoAndZeroWidthSpace) {
    FontBuildOptions options;
    options.pixelSize = 10;
    options.mono = true;
    options.zeroWidthSpace = true;
    BuiltFont built(options, "fontbuild10.dat");
    const BitmapFont& font = *built.font;
    EXPECT_EQ(DescribedSize(font), built.bytes.size());
    // With these options the test expects the space to advance 2 pixels.
    EXPECT_EQ(font.CharAdvance(' '), 2);
    const FontGlyph* g = font.Glyph('W');
    // With mono set, every pixel must be either off or at full intensity, with no values in
    // between.
    for (int i = 0; i < g->width * g->height; i++)
        EXPECT_TRUE(g->pixels[i] == 0 || g->pixels[i] == 0xFFFFFF) << i;

    // Text drawn with it lands inside the glyph boxes.
    std::vector<uint32_t> screen(320 * 240, 0);
    // Draws at (10, 10) into a 320 x 240 buffer with a row pitch of 320. More than 20 lit pixels
    // shows that glyph pixels reached the buffer.
    font.DrawText(screen.data(), 10, 10, "Lumora", 320);
    int ink = 0;
    for (uint32_t p : screen) ink += p != 0;
    EXPECT_GT(ink, 20);
}

TEST(FontBuild, ReportsAMissingFont) {
    std::vector<unsigned char> bytes;
    std::string error;
    FontBuildOptions options;
    EXPECT_FALSE(BuildFontData("no-such-font.ttf", options, &bytes, &error));
    EXPECT_NE(error.find("no-such-font.ttf"), std::string::npos);
}

// The picture generators' writer and the program's loader agree.
TEST(TgaWriter, TheLoaderReadsWhatItWrites) {
    const int w = 5, h = 3;
    std::vector<uint32_t> pixels(w * h);
    // Every pixel differs, top byte included. For example, pixel 2 is 0x20406 | 34 << 24 =
    // 0x22020406, so the loader must hand back the top byte unchanged.
    for (int i = 0; i < w * h; i++) pixels[i] = (uint32_t)i * 0x10203 | (uint32_t)(i * 17) << 24;
    ASSERT_TRUE(WriteTga("tgawriter.tga", pixels.data(), w, h));
    auto* image = static_cast<TgaImageRecord*>(gTgaLoader.Load("tgawriter.tga"));
    ASSERT_EQ(image->width, w);
    ASSERT_EQ(image->height, h);
    EXPECT_EQ(std::vector<uint32_t>(image->pixels, image->pixels + w * h), pixels);
    // A zero width must be refused.
    EXPECT_FALSE(WriteTga("tgawriter0.tga", pixels.data(), 0, h));
}

}  // namespace
