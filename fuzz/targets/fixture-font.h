// A small valid ".dat" font for the targets whose effect also loads a font, so
// that the input under test is the only file at fault: every code a solid
// 2 x 3 glyph.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/System/resources/file-images.h"

inline std::vector<uint8_t> FixtureFont() {
    FontFile font;
    for (FontFile::Entry& entry : font.entries) entry = {2, 3, 0, std::vector<unsigned char>(6, 0)};
    return font.Bytes();
}
