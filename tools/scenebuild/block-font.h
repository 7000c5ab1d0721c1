// The scene builder's block letters: a geometric stencil alphabet of flat
// polygons. Letters whose shape would enclose a hole (A, B, D, O, P, Q, R) are
// split into pieces by narrow gaps, so every piece is one simple outline that
// can be extruded on its own.
//
// Units: the cap height is 5, letters stand on y = 0 and start at x = 0;
// outlines run counter-clockwise seen from +z (x right, y up).
#pragma once

#include <vector>

#include "Base/System/point.h"

struct BlockGlyph {
    float width;                                 // the letter's ink, 0..width
    std::vector<std::vector<Point2>> pieces;     // separate outlines
};

constexpr float kBlockCapHeight = 5.0f;
constexpr float kBlockLetterGap = 1.0f;  // between one letter's ink and the next
constexpr float kBlockSpaceWidth = 2.0f;

// The glyph of an upper-case letter A to Z (lower case maps to it) or a
// space (no pieces). False for any other character.
bool FindBlockGlyph(char c, BlockGlyph& glyph);
