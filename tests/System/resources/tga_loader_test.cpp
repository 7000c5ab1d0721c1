/*
 * Tests gTgaLoader, which reads an uncompressed 32-bit TGA into a TgaImageRecord of width, height
 * and pixels, and writes one back with Save. Files are built with TgaFile and WriteBytes. A file
 * that breaks a header rule, ends early or has a zero size ends the program with a message naming
 * the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "Base/System/ResourceLoader/tgaloader.h"
#include "test_files.h"

namespace {

TgaImageRecord* LoadFile(const char* name, const TgaFile& tga) {
    WriteBytes(name, tga.Bytes());
    return static_cast<TgaImageRecord*>(gTgaLoader.Load(name));
}

TEST(TgaLoader, RowsComeOutTopDownWithBytesUnchanged) {
    TgaFile tga;
    tga.width = 2;
    tga.height = 3;
    // Bottom row first in the file; alpha bytes in the top byte stay there.
    tga.pixels = {0xFF000031, 0x80000032, 0x00000021, 0x7F000022, 0x12345611, 0xAB000012};
    TgaImageRecord* image = LoadFile("tga_flip.tga", tga);
    ASSERT_EQ(image->width, 2);
    ASSERT_EQ(image->height, 3);
    std::vector<uint32_t> pixels(image->pixels, image->pixels + 6);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x12345611, 0xAB000012, 0x00000021, 0x7F000022, 0xFF000031, 0x80000032}));
    gTgaLoader.Unload(image);
}

TEST(TgaLoader, ImageIdIsSkipped) {
    TgaFile plain;
    plain.width = 3;
    plain.height = 2;
    plain.pixels = {1, 2, 3, 4, 5, 6};
    TgaFile withId = plain;
    // The 20 ID bytes after the header must be skipped for both files to give the same pixels.
    withId.idLength = 20;
    TgaImageRecord* a = LoadFile("tga_plain.tga", plain);
    TgaImageRecord* b = LoadFile("tga_id.tga", withId);
    EXPECT_EQ(std::vector<uint32_t>(a->pixels, a->pixels + 6), std::vector<uint32_t>(b->pixels, b->pixels + 6));

    // An ID longer than the whole picture.
    TgaFile tiny;
    // 255 ID bytes ahead of a single 4-byte pixel.
    tiny.idLength = 255;
    tiny.pixels = {0xFF102030};
    TgaImageRecord* c = LoadFile("tga_tiny.tga", tiny);
    EXPECT_EQ(c->pixels[0], 0xFF102030u);
}

TEST(TgaLoader, SaveWritesWhatLoadReads) {
    uint32_t pixels[6] = {0xFF0000FF, 0x00FF0000, 0x8000FF00, 1, 2, 3};
    TgaImageRecord image{3, 2, pixels};
    // Loading the saved file must reproduce every word, including top bytes 0x80 and 0x00.
    gTgaLoader.Save(&image, "tga_saved.tga");
    TgaImageRecord* back = static_cast<TgaImageRecord*>(gTgaLoader.Load("tga_saved.tga"));
    ASSERT_EQ(back->width, 3);
    ASSERT_EQ(back->height, 2);
    EXPECT_EQ(std::vector<uint32_t>(back->pixels, back->pixels + 6), std::vector<uint32_t>(pixels, pixels + 6));
}

// Each header field breaks the file alone; the first failing check in file
// order is the one reported, with the file's name.
TEST(TgaLoaderDeathTest, HeaderChecksInFileOrder) {
    // The rle 24 case breaks both the image type and the depth, and the image type is reported
    // because that byte comes earlier in the header.
    struct Case {
        const char* what;
        void (*breakIt)(TgaFile&);
        const char* message;
    } cases[] = {
        {"colour map", [](TgaFile& t) { t.colorMapType = 1; }, "TGA: ColorMapType nicht 0!"},
        {"rle", [](TgaFile& t) { t.imageType = 10; }, "TGA: ImageTypeCode nicht 2!"},
        {"rle 24", [](TgaFile& t) { t.imageType = 10; t.depth = 24; }, "TGA: ImageTypeCode nicht 2!"},
        {"entry size", [](TgaFile& t) { t.colorMapSpec[4] = 24; }, "TGA: ColorMapSpecification nicht 0!"},
        {"x origin", [](TgaFile& t) { t.xOrigin = 5; }, "TGA: X-Origin nicht 0!"},
        {"depth", [](TgaFile& t) { t.depth = 24; }, "TGA: Image Pixel Size nicht 32!"},
        {"top-left origin", [](TgaFile& t) { t.descriptor = 0x28; }, "TGA: Image Description Byte nicht 8!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TgaFile tga;
        c.breakIt(tga);
        WriteBytes("tga_bad.tga", tga.Bytes());
        // The expected message is a pattern, so the parentheses around the file name are escaped.
        EXPECT_EXIT(gTgaLoader.Load("tga_bad.tga"), testing::ExitedWithCode(1),
                    std::string("Fatal Error: ") + c.message + " \\(tga_bad.tga\\)\n");
    }
    // Fields that are not checked.
    TgaFile loose;
    // Byte 0 of the colour-map spec and the y origin go unchecked, unlike the entry size in byte 4
    // and the x origin.
    loose.colorMapSpec[0] = 7;
    loose.yOrigin = 9;
    WriteBytes("tga_loose.tga", loose.Bytes());
    EXPECT_NE(gTgaLoader.Load("tga_loose.tga"), nullptr);
}

TEST(TgaLoaderDeathTest, FilesShorterThanTheirHeaderSaysAreFatal) {
    TgaFile tga;
    tga.width = 2;
    tga.height = 2;
    tga.pixels = {1, 2, 3, 4};
    std::vector<unsigned char> full = tga.Bytes();

    // Five bytes stop inside the 18-byte header.
    std::vector<unsigned char> header(full.begin(), full.begin() + 5);
    WriteBytes("tga_cut_header.tga", header);
    EXPECT_EXIT(gTgaLoader.Load("tga_cut_header.tga"), testing::ExitedWithCode(1),
                "TGA: tga_cut_header.tga: file ends inside its header");

    // Only the last pixel byte is missing.
    std::vector<unsigned char> pixels(full.begin(), full.end() - 1);
    WriteBytes("tga_cut_pixels.tga", pixels);
    EXPECT_EXIT(gTgaLoader.Load("tga_cut_pixels.tga"), testing::ExitedWithCode(1),
                "TGA: tga_cut_pixels.tga: file ends inside its pixels");

    TgaFile withId = tga;
    withId.idLength = 40;
    std::vector<unsigned char> id = withId.Bytes();
    // 18 header bytes and then 30 of the 40 ID bytes.
    id.resize(18 + 30);
    WriteBytes("tga_cut_id.tga", id);
    EXPECT_EXIT(gTgaLoader.Load("tga_cut_id.tga"), testing::ExitedWithCode(1),
                "TGA: tga_cut_id.tga: file ends inside its image ID");

    TgaFile empty;
    empty.width = 0;
    empty.pixels = {};
    WriteBytes("tga_empty.tga", empty.Bytes());
    EXPECT_EXIT(gTgaLoader.Load("tga_empty.tga"), testing::ExitedWithCode(1),
                "TGA: tga_empty.tga: width or height is 0");

    EXPECT_EXIT(gTgaLoader.Load("tga_missing.tga"), testing::ExitedWithCode(1),
                "File not found or could not be opened: tga_missing.tga");
}

}  // namespace
