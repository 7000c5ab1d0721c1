// The shapes of picbuild, each turned into a coverage mask of the picture's
// size: vector shapes by sampling 4 x 4 points per pixel, text through
// FreeType's anti-aliased rendering.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/picbuild/canvas.h"

enum class ShapeKind { Rect, Ellipse, Line, Polygon };

// Numbers per kind, in picture pixels:
//   Rect     left, top, width, height
//   Ellipse  centre x, centre y, radius x, radius y
//   Line     x1, y1, x2, y2, width (round ends)
//   Polygon  x, y of each corner (at least three; even-odd filling)
struct Shape {
    ShapeKind kind = ShapeKind::Rect;
    std::vector<float> numbers;

    // The shape's box before rotation; the rotation is copied from `rotation`.
    Frame FrameOf(const Frame& rotation) const;
};

// frame: from FrameOf; its rotation turns the shape about the pivot.
Mask CoverShape(const Shape& shape, const Frame& frame, int width, int height);

// count dots of one pixel each, scattered over the box (left, top, w, h) by a
// small generator started at seed, each covering a share from 1/4 to 1 so that
// they twinkle in different strengths.
Mask CoverDots(int count, unsigned seed, float left, float top, float w, float h,
               int width, int height);

enum class Align { Left, Center, Right };

struct TextLayout {
    float x = 0;          // the ink's left edge, centre or right edge (align)
    float baseline = 0;   // the row the letters stand on
    int size = 16;        // em size in pixels
    float slant = 0;      // horizontal shear: 0.2 leans the letters right
    int spacing = 0;      // extra pixels between letters
    Align align = Align::Left;
};

// A TrueType or OpenType font file, opened through FreeType.
class TextFont {
public:
    // Null with the reason in error when the file cannot be read as a font.
    static std::unique_ptr<TextFont> Open(const std::string& path, std::string* error);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // The text's coverage on a width x height picture, and its ink box as the
    // frame for gradients. False with the reason in error for a character the
    // font lacks or a size it cannot make.
    bool Cover(const std::string& text, const TextLayout& layout, int width, int height,
               Mask* mask, Frame* frame, std::string* error) const;

private:
    TextFont() = default;
    struct Handles;
    Handles* handles = nullptr;
};
