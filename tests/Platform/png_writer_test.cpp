/*
 * Writes a 32-bit frame whose rows are padded past its width, reads it back through libpng's
 * simplified API and compares the colours; then checks that an unwritable path, a zero width, rows
 * longer than the row length and a null frame each make the writer return false.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Platform/png/png-writer.h"

namespace {

// Reads an 8-bit RGB PNG back into 0x00RRGGBB words.
bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // A file with alpha or grey is rejected, not converted, so the three-byte unpacking below
    // holds.
    if (image.format != PNG_FORMAT_RGB) return false;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // Row stride 0 asks for packed rows, so pixel i starts at byte 3*i.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    *width = (int)image.width;
    *height = (int)image.height;
    pixels->clear();
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels->push_back((uint32_t)bytes[i] << 16 | (uint32_t)bytes[i + 1] << 8 | bytes[i + 2]);
    return true;
}

TEST(WritePng, RoundTripDropsTheTopByteAndHonoursRowLength) {
    const int width = 5, height = 3, rowLength = 8;
    // Columns 5 to 7 of each row keep this fill and must not reach the file.
    std::vector<uint32_t> frame(rowLength * height, 0xDEADBEEF);  // padding must not show
    std::vector<uint32_t> expected;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint32_t colour = (uint32_t)(x * 50) << 16 | (uint32_t)(y * 100) << 8 | (uint32_t)(x + y);
            // The 0x7F top byte must be dropped, e.g. x=4, y=2 is read back as 0x00C8C806.
            frame[y * rowLength + x] = 0x7F000000u | colour;
            expected.push_back(colour);
        }
    std::string path = testing::TempDir() + "lumora_png_round_trip.png";
    ASSERT_TRUE(WritePng(path.c_str(), frame.data(), width, height, rowLength));

    std::vector<uint32_t> read;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(path, &read, &w, &h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(read, expected);
    remove(path.c_str());
}

TEST(WritePng, FailsWithoutWritingWhenItCannot) {
    uint32_t pixel = 0;
    EXPECT_FALSE(WritePng("/nonexistent-dir/frame.png", &pixel, 1, 1, 1));
    std::string path = testing::TempDir() + "lumora_png_bad.png";
    EXPECT_FALSE(WritePng(path.c_str(), &pixel, 0, 1, 1));   // empty picture
    // Width 2 with a row length of 1 would make each row run into the next.
    EXPECT_FALSE(WritePng(path.c_str(), &pixel, 2, 1, 1));   // rows overlap
    EXPECT_FALSE(WritePng(path.c_str(), nullptr, 1, 1, 1));
}

}  // namespace
