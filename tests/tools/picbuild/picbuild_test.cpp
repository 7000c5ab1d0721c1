#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/System/ResourceLoader/tgaloader.h"
#include "tools/common/tga-writer.h"
#include "tools/picbuild/picbuild.h"

namespace {

const char kFont[] = "font bold /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\n";

Picture Build(const std::string& text) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(BuildPicture(text, "test.pic", ".", &picture, &error)) << error;
    return picture;
}

uint32_t At(const Picture& p, int x, int y) { return p.pixels[(size_t)y * p.width + x]; }

TEST(PicBuild, ShapesOutlinesAndShadowsLandOnTheirPixels) {
    Picture p = Build(
        "picture 10 8   // a comment\n"
        "rect 0 0 2 2 fill #00ff00 shadow 2 2 #0000ff\n"
        "\n"
        "rect 6 4 2 2 fill #ff0000 outline 1 #ffff00\n");
    ASSERT_EQ(p.width, 10);
    ASSERT_EQ(p.height, 8);
    // Every channel of a visible pixel is at least 1.
    EXPECT_EQ(At(p, 0, 0), 0x01FF01u);
    EXPECT_EQ(At(p, 1, 1), 0x01FF01u);
    EXPECT_EQ(At(p, 2, 2), 0x0101FFu);  // the shadow, moved 2 right and 2 down
    EXPECT_EQ(At(p, 3, 3), 0x0101FFu);
    EXPECT_EQ(At(p, 4, 4), 0u);
    EXPECT_EQ(At(p, 6, 4), 0xFF0101u);
    EXPECT_EQ(At(p, 5, 4), 0xFFFF01u);  // a one-pixel border beside and above
    EXPECT_EQ(At(p, 7, 3), 0xFFFF01u);
    EXPECT_EQ(At(p, 5, 3), 0u);         // a round border leaves the corner out
    EXPECT_EQ(At(p, 9, 4), 0u);

    // Without a fill only the ring is drawn.
    Picture ring = Build("picture 5 5\nrect 1 1 3 3 fill none outline 1 #ffffff\n");
    EXPECT_EQ(At(ring, 0, 2), 0xFFFFFFu);
    EXPECT_EQ(At(ring, 1, 1), 0u);
    EXPECT_EQ(At(ring, 2, 2), 0u);
}

TEST(PicBuild, EachShapeCoversItsArea) {
    struct Case {
        const char* shape;
        int inX, inY, outX, outY;
    } cases[] = {
        {"circle 4.5 4.5 3", 2, 4, 1, 1},
        {"ellipse 4.5 4.5 3 1", 6, 4, 4, 2},
        {"line 0 4 8 4 2", 4, 3, 4, 2},                // rows 3 and 4
        {"polygon 0 0 8 0 0 8", 1, 1, 6, 6},           // the upper left half
        {"polygon 0 0 9 0 9 9 0 9 2 2 7 2 7 7 2 7", 1, 1, 4, 4},  // even-odd: a frame
    };
    for (const Case& c : cases) {
        Picture p = Build(std::string("picture 9 9\n") + c.shape + " fill #ffffff\n");
        EXPECT_EQ(At(p, c.inX, c.inY), 0xFFFFFFu) << c.shape;
        EXPECT_EQ(At(p, c.outX, c.outY), 0u) << c.shape;
    }

    // Dots stay inside their box and come out the same every time.
    const char* dots = "picture 8 8\nrect 0 0 8 8 fill #000000\ndots 30 7 2 2 4 4 fill #ffffff\n";
    Picture d = Build(dots);
    int lit = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            if (!inside) {
                EXPECT_EQ(At(d, x, y), 0x010101u) << x << "," << y;
            }
            lit += At(d, x, y) != 0x010101u;
        }
    EXPECT_GT(lit, 8);
    EXPECT_EQ(Build(dots).pixels, d.pixels);

    // A radial paint starts at the centre; a glow reaches beyond the shape.
    Picture r = Build("picture 9 9\ncircle 4.5 4.5 4 fill radial #ff0000 #0000ff\n");
    EXPECT_EQ(At(r, 4, 4), 0xFF0101u);
    Picture g = Build("picture 9 9\nrect 0 0 9 9 fill #000000\nrect 4 4 1 1 fill #ffffff glow 2 #ff0000\n");
    EXPECT_EQ(At(g, 4, 4), 0xFFFFFFu);
    EXPECT_GT(At(g, 3, 4) >> 16, 1u);
    EXPECT_EQ(At(g, 3, 4) & 0xFFFF, 0x0101u);
}

TEST(PicBuild, GradientsRunAcrossTheShapeBox) {
    Picture p = Build(
        "picture 4 4\n"
        "rect 0 0 4 4 fill vgradient #000000 #ff8000\n");
    for (int y = 0; y < 4; y++) {
        // Pixel centres lie at t = (y + 0.5) / 4 of the way down.
        double t = (y + 0.5) / 4;
        uint32_t red = std::max(1L, std::lrint(255 * t)), green = std::max(1L, std::lrint(128 * t));
        EXPECT_EQ(At(p, 2, y), red << 16 | green << 8 | 1u) << y;
    }
    Picture h = Build("picture 3 1\nrect 0 0 3 1 fill hgradient #ff0000 #00ff00 #0000ff\n");
    EXPECT_EQ(At(h, 1, 0), 0x01FF01u);  // the middle stop, in the middle
}

TEST(PicBuild, BlurSpreadsAcrossThreeBoxPasses) {
    // A white column over black: three box passes of radius 1 spread it as
    // (1, 3, 6, 7, 6, 3, 1) / 27; row 4 is far enough from the top and bottom
    // to keep its full height.
    Picture p = Build("picture 9 9\nrect 0 0 9 9 fill #000000\nrect 4 0 1 9 fill #ffffff blur 1\n");
    const int weights[] = {1, 1, 3, 6, 7, 6, 3, 1, 1};  // 1 at the ends: black ink is at least 1
    for (int x = 0; x < 9; x++) {
        uint32_t v = x == 0 || x == 8 ? 1 : (uint32_t)std::lrint(weights[x] * 255.0 / 27);
        EXPECT_EQ(At(p, x, 4), v * 0x010101u) << x;
    }
}

TEST(PicBuild, EdgesDarkInkAndRotation) {
    // A pixel at most half covered stays transparent; pure black ink becomes
    // (1, 1, 1) so that the colour key does not eat it.
    Picture p = Build("picture 4 2\nrect 0.75 0 1 1 fill #000000\nrect 0 1 4 1 fill #000000 opacity 0.4\n");
    EXPECT_EQ(At(p, 0, 0), 0u);         // a quarter covered
    EXPECT_EQ(At(p, 1, 0), 0x010101u);  // three quarters covered
    EXPECT_EQ(At(p, 2, 1), 0u);         // 40 % opaque everywhere
    for (uint32_t pixel : p.pixels) EXPECT_EQ(pixel >> 24, 0u);

    // A bar of 4 x 2 turned a quarter about its centre stands 2 x 4.
    Picture r = Build("picture 8 8\nrotate 90 4 4\nrect 2 3 4 2 fill #ffffff\n");
    EXPECT_EQ(At(r, 3, 2), 0xFFFFFFu);
    EXPECT_EQ(At(r, 4, 5), 0xFFFFFFu);
    EXPECT_EQ(At(r, 2, 3), 0u);
    EXPECT_EQ(At(r, 5, 4), 0u);
}

TEST(PicBuild, TextStandsOnItsBaselineAndIsPlacedByItsInk) {
    Picture p = Build(std::string("picture 60 40\n") + kFont +
                      "text \"HI\" 30 30 bold 20 align center fill #ffffff\n");
    int left = 60, right = -1, top = 40, bottom = -1;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 60; x++)
            if (At(p, x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_EQ(bottom, 29);  // the row above the baseline is the last with ink
    EXPECT_GE(bottom - top + 1, 13);  // capitals of a 20-pixel em
    EXPECT_LE(bottom - top + 1, 16);
    EXPECT_LE(std::abs((left + right + 1) - 60), 1);  // centred on column 30
}

TEST(PicBuild, BadDescriptionsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"picture 4 4\nsquare 1 1\n", "test.pic:2: unknown command 'square'"},
        {"rect 0 0 1 1\n", "test.pic:1: 'rect' before the picture size"},
        {"picture 4 4\npicture 4 4\n", "test.pic:2: the picture size is given twice"},
        {"picture 0 4\n", "test.pic:1: width must be a whole number from 1 to 4096"},
        {"picture 4 4\nrect 0 0 x 1\n", "test.pic:2: 'x' is not a number (width)"},
        {"picture 4 4\nrect 0 0 1\n", "test.pic:2: missing height"},
        {"picture 4 4\n\nrect 0 0 1 1 fill #12345\n", "test.pic:3: '#12345' is not a colour"},
        {"picture 4 4\nrect 0 0 1 1 fill vgradient #123456\n", "test.pic:2: vgradient needs two colours"},
        {"picture 4 4\nrect 0 0 1 1 align left\n", "test.pic:2: 'align' is for text only"},
        {"picture 4 4\nrect 0 0 1 1 opacity 2\n", "test.pic:2: opacity must be from 0 to 1"},
        {"picture 4 4\npolygon 0 0 1 1\n", "test.pic:2: polygon needs three corners"},
        {"picture 4 4\ntext \"A 1 1 bold 9\n", "test.pic:2: a text in quotes is not closed"},
        {"picture 4 4\ntext \"A\" 1 1 bold 9\n", "test.pic:2: no font named 'bold'"},
        {"picture 4 4\nfont f /no/such/font.ttf\n", "test.pic:2: cannot read the font /no/such/font.ttf"},
        {"", "test.pic: no picture size"},
    };
    for (const Case& c : cases) {
        Picture picture;
        std::string error;
        EXPECT_FALSE(BuildPicture(c.text, "test.pic", ".", &picture, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// The program reads what the tool writes: 32 bits, bottom-left origin, top
// byte 0, rows in order.
TEST(PicBuild, TheProgramsLoaderReadsTheTool) {
    const std::string tool = LUMORA_BINARY_DIR "/tools/picbuild/picbuild";
    FILE* f = fopen("picbuild-loader.pic", "w");
    fputs("picture 3 2\nrect 0 0 1 1 fill #102030\nrect 2 1 1 1 fill #405060\n", f);
    fclose(f);
    ASSERT_EQ(std::system((tool + " picbuild-loader.pic picbuild-loader.tga").c_str()), 0);
    auto* image = static_cast<TgaImageRecord*>(gTgaLoader.Load("picbuild-loader.tga"));
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    std::vector<uint32_t> expected = {0x102030, 0, 0, 0, 0, 0x405060};
    EXPECT_EQ(std::vector<uint32_t>(image->pixels, image->pixels + 6), expected);
    gTgaLoader.Unload(image);

    // Exit codes: 2 for a usage error, 1 for a bad description (with its line).
    EXPECT_EQ(WEXITSTATUS(std::system((tool + " 2>/dev/null").c_str())), 2);
    f = fopen("picbuild-bad.pic", "w");
    fputs("picture 3 2\nrect 0 0\n", f);
    fclose(f);
    std::string run = tool + " picbuild-bad.pic picbuild-bad.tga 2>picbuild-bad.txt";
    EXPECT_EQ(WEXITSTATUS(std::system(run.c_str())), 1);
    f = fopen("picbuild-bad.txt", "r");
    char line[200] = {0};
    fgets(line, sizeof line, f);
    fclose(f);
    EXPECT_STREQ(line, "picbuild: picbuild-bad.pic:2: missing width\n");
}

}  // namespace
