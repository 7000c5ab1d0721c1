// The drawing surface of picbuild: coverage masks, paints and a canvas that
// shapes are laid onto one after another.
//
// Coordinates are pixels with (0, 0) the top-left corner of the picture; the
// pixel (i, j) covers the square [i, i + 1) x [j, j + 1). Colour channels are
// floats from 0 to 255 until the picture is written out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// How much of each pixel a shape covers, 0 to 1.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> cover;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), cover((size_t)w * h, 0.0f) {}
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return cover[(size_t)y * width + x];
    }
};

// A shape's own frame: its box before any rotation, and the rotation about
// a pivot that carries it onto the picture. Gradients run across the box.
struct Frame {
    float left = 0, top = 0, right = 0, bottom = 0;
    float angle = 0;  // radians, clockwise on screen (y grows downwards)
    float pivotX = 0, pivotY = 0;

    // A picture point carried back into the shape's unrotated frame.
    void ToLocal(float x, float y, float* localX, float* localY) const;
};

enum class PaintKind { None, Solid, Vertical, Horizontal, Radial };

// What fills a shape: nothing, one colour, or evenly spaced colour stops
// across the shape's box (top to bottom, left to right, or from the centre
// out to the box's edge).
struct Paint {
    PaintKind kind = PaintKind::Solid;
    std::vector<Rgb> stops{Rgb{255, 255, 255}};

    Rgb At(const Frame& frame, float x, float y) const;  // at a pixel centre
};

// Premultiplied colour and alpha per pixel, all transparent at the start.
class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }

    // Lays paint over the canvas where the mask covers it, weighted by opacity.
    void Lay(const Mask& mask, const Paint& paint, const Frame& frame, float opacity);

    // The finished picture, rows top to bottom, words 0x00RRGGBB with the top
    // byte 0: a pixel less than half covered becomes 0 (transparent for the
    // program's colour key); any other pixel gets its colour, each channel at
    // least 1 so that dark ink is never taken for transparent.
    std::vector<uint32_t> Finish() const;

private:
    int width, height;
    std::vector<float> red, green, blue, alpha;
};

// Mask operations used by outlines, shadows, glows and blurs.
Mask Dilate(const Mask& mask, float radius);    // grows the covered area by radius pixels
Mask Shift(const Mask& mask, int dx, int dy);   // moves it right dx and down dy
Mask Blur(const Mask& mask, int radius);        // three box blurs of that radius
Mask Union(const Mask& a, const Mask& b);       // per pixel the larger cover
