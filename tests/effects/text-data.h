// Fixtures for the text effects' tests: a fresh folder per test (the effects
// open their data by fixed names through the file layer, relative to the
// current folder, and ctest runs tests side by side) and small data files
// built in code.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/Scroller/scroll-font-format.h"
#include "tests/System/resources/test_files.h"

class InScratchFolder : public testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-text-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path previous, folder;
};

// A 1-bit scroller font, all blank until drawn.
struct ScrollFont {
    unsigned char bytes[kScrollFontSize] = {};

    // Row k of code's glyph (bit 7 the leftmost pixel).
    void SetRow(int code, int k, unsigned char bits) {
        bytes[ScrollGlyphOffset(code) + kScrollFontRowBytes * k] = bits;
    }
    void Fill(int code, unsigned char bits) {
        for (int k = 0; k < 8; k++) SetRow(code, k, bits);
    }
    void FillAll() { memset(bytes, 0xFF, sizeof bytes); }

    // Writes "future88.img" in the file's layout.
    void Write() const {
        unsigned char file[kScrollFontFileSize];
        PackScrollFont(bytes, file);
        WriteBytes("future88.img", std::vector<unsigned char>(file, file + sizeof file));
    }
};

// A ".dat" font whose glyphs for the given characters are full-ink boxes.
inline void WriteBoxFont(const char* name, const char* characters, int32_t width, int32_t height,
                         int32_t yOffset) {
    FontFile font;
    for (const char* c = characters; *c; c++)
        font[(unsigned char)*c] = {width, height, yOffset,
                                   std::vector<unsigned char>((size_t)width * height, 0)};
    WriteBytes(name, font.Bytes());
}

// "intro\ten2.tga" (the disk file intro/ten2.tga) filled with one pixel value.
inline void WritePicture(uint32_t width, uint32_t height, uint32_t pixel, uint32_t imageType = 2) {
    std::filesystem::create_directories("intro");
    TgaFile tga;
    tga.width = width;
    tga.height = height;
    tga.imageType = imageType;
    tga.pixels.assign((size_t)width * height, pixel);
    WriteBytes("intro/ten2.tga", tga.Bytes());
}
