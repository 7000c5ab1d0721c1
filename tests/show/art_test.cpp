// The show's generated pictures and fonts keep to what their effects need:
// sizes that fit where they are drawn, top bytes 0 (colour-key sprites), a
// logo that bursts into no more particles than there are, letters that stand
// on one line, fonts that the effects can read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/System/ResourceLoader/tgaloader.h"
#include "Base/System/font.h"

namespace {

const std::string kGenerated = LUMORA_BINARY_DIR "/data-gen/";

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int Lit() const { return (int)std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }); }
    int LastLitRow() const {
        for (int y = height - 1; y >= 0; y--)
            for (int x = 0; x < width; x++)
                if (pixels[(size_t)y * width + x]) return y;
        return -1;
    }
};

Image Load(const std::string& name) {
    auto* record = static_cast<TgaImageRecord*>(gTgaLoader.Load((kGenerated + "intro/" + name).c_str()));
    Image image{record->width, record->height,
                std::vector<uint32_t>(record->pixels, record->pixels + record->width * record->height)};
    gTgaLoader.Unload(record);
    for (uint32_t p : image.pixels) EXPECT_EQ(p >> 24, 0u) << name;
    return image;
}

TEST(ShowArt, PicturesFitWhereTheyAreDrawn) {
    struct Case {
        const char* name;
        int maxWidth, maxHeight;
    } cases[] = {
        {"velmorlow.tga", 240, 60}, {"musician.tga", 236, 102}, {"instruments.tga", 80, 110},
        {"greetssmall.tga", 82, 82}, {"ten2.tga", 320, 240},
    };
    for (const Case& c : cases) {
        Image image = Load(c.name);
        EXPECT_LE(image.width, c.maxWidth) << c.name;
        EXPECT_LE(image.height, c.maxHeight) << c.name;
        EXPECT_GT(image.Lit(), 0) << c.name;
    }
    Image background = Load("ten2.tga");
    EXPECT_EQ(background.width, 320);
    EXPECT_EQ(background.height, 240);
    // The title bursts into one particle per lit pixel, out of 9,999.
    EXPECT_LE(Load("velmorlow.tga").Lit(), 9000);
}

TEST(ShowArt, PresentsLettersStandOnOneLine) {
    // Letter, widest cell, and the row offset of each place it takes.
    struct Letter {
        const char* name;
        int maxWidth;
        int offset;
    } letters[] = {{"p.tga", 28, 0}, {"r.tga", 23, 0}, {"e.tga", 28, 1}, {"s.tga", 28, 2},
                   {"n.tga", 28, 0}, {"t.tga", 22, 1}};
    int bottom = -1;
    for (const Letter& l : letters) {
        Image image = Load(l.name);
        EXPECT_LE(image.width, l.maxWidth) << l.name;
        EXPECT_GE(image.height, 28) << l.name;
        EXPECT_LE(image.height, 36) << l.name;
        // Placed with its top at 120 - height + offset: the lowest ink on screen.
        int screenBottom = 120 - image.height + l.offset + image.LastLitRow();
        if (bottom < 0) bottom = screenBottom;
        EXPECT_EQ(screenBottom, bottom) << l.name;
    }
}

TEST(ShowArt, FontsAreReadableByTheirEffects) {
    struct Case {
        const char* name;
        int maxGlyphHeight;
    } cases[] = {{"bankfont14.dat", 88}, {"debugfont.dat", 88}, {"gogofontbig.dat", 88}, {"gogofont10.dat", 15}};
    for (const Case& c : cases) {
        std::ifstream in(kGenerated + c.name, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << c.name;
        BitmapFont font(bytes.data(), (int32_t)bytes.size(), c.name, 1, 1, 1);
        EXPECT_GE(font.FontHeight(), 2) << c.name;
        EXPECT_LE(font.FontHeight(), c.maxGlyphHeight) << c.name;
        for (int code = BitmapFont::kFirstCode; code <= BitmapFont::kLastCode; code++)
            EXPECT_LE(font.Glyph(code)->yOffset, 88) << c.name << " " << code;
        EXPECT_GT(font.Glyph('*')->width, 0) << c.name;  // ScreenWriter's cursor
        EXPECT_GT(font.Glyph('.')->width, 0) << c.name;
        if (std::string(c.name) == "bankfont14.dat") {
            EXPECT_LT(bytes.size(), 100000u);  // ParticleStorm reads at most 100,000 bytes
        }
    }
}

}  // namespace
