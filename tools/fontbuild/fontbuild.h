// Renders a TrueType font into the ".dat" bitmap font layout that the
// program's BitmapFont reads: 107 glyph entries for the codes 21 to 127, each
// width, height (32-bit little-endian) and, when the width is not 0, the y
// offset and width * height bytes (255 = empty, 0 = full ink, rows top to
// bottom).
//
// Glyphs are the rendered ink boxes (no side bearings: the program advances
// by width + 2). The y offsets put every glyph on one baseline: the tallest
// glyph top gets offset 0. The control codes 21 to 31 and 127 have no glyph
// (width 0, height 0). The space has no ink but a real width, the font's
// space advance minus the program's 2 pixels, and height 0, so that words
// are spaced as the font intends; with zeroWidthSpace it gets width 0
// instead (a 2-pixel gap).
#pragma once

#include <string>
#include <vector>

struct FontBuildOptions {
    int pixelSize = 14;           // the em size in pixels
    bool mono = false;            // 1-bit rendering: every pixel 0 or 255
    bool zeroWidthSpace = false;  // space of width 0
};

// Appends the file's bytes to out. On failure returns false with the reason.
bool BuildFontData(const char* fontPath, const FontBuildOptions& options,
                   std::vector<unsigned char>* out, std::string* error);
