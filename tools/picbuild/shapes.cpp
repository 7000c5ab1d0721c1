/*
 * Turns each picbuild shape into a coverage mask the size of the picture, one float from 0 to 1
 * per pixel. CoverShape takes the shape's unrotated box from Shape::FrameOf, rotates its corners
 * to find the pixels the shape can reach, then maps 4 x 4 sample points of each such pixel back
 * into the shape's own frame with Frame::ToLocal and counts the hits. CoverDots lights single
 * pixels from a seeded generator. TextFont::Cover lays FreeType's grey glyph bitmaps along a pen,
 * then shifts the whole run so its ink box meets the layout's anchor. Dots and glyphs that land on
 * the same pixel keep the larger coverage.
 */
#include "tools/picbuild/shapes.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "Base/System/random.h"

namespace {

// Each pixel gets kSamples * kSamples = 16 tests, so shape coverage moves in steps of 1/16.
constexpr int kSamples = 4;  // per pixel and direction

// Even-odd test: each edge crossed by a ray from the point toward +x flips the result. Edges with
// both ends on one side of y fail the first test, so a horizontal edge never reaches the division.
bool InsidePolygon(const std::vector<float>& xy, float x, float y) {
    bool inside = false;
    size_t n = xy.size() / 2;
    // j starts at the last corner, so the first edge tested closes the outline from the last
    // corner back to the first.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = xy[2 * i], yi = xy[2 * i + 1];
        float xj = xy[2 * j], yj = xy[2 * j + 1];
        if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj)) inside = !inside;
    }
    return inside;
}

bool InsideLine(const std::vector<float>& v, float x, float y) {
    float ax = v[0], ay = v[1], bx = v[2], by = v[3], half = v[4] * 0.5f;
    float dx = bx - ax, dy = by - ay;
    float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0 ? ((x - ax) * dx + (y - ay) * dy) / lengthSquared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    float ex = ax + t * dx - x, ey = ay + t * dy - y;
    return ex * ex + ey * ey <= half * half;
}

// Is the point (in the shape's unrotated frame) inside the shape?
bool Inside(const Shape& shape, float x, float y) {
    const std::vector<float>& v = shape.numbers;
    switch (shape.kind) {
    case ShapeKind::Rect:
        // Half-open on the right and bottom: rect 2 2 3 3 covers x and y from 2 up to but not
        // including 5.
        return x >= v[0] && x < v[0] + v[2] && y >= v[1] && y < v[1] + v[3];
    case ShapeKind::Ellipse: {
        float dx = (x - v[0]) / v[2], dy = (y - v[1]) / v[3];
        return dx * dx + dy * dy <= 1.0f;
    }
    case ShapeKind::Line:
        return InsideLine(v, x, y);
    case ShapeKind::Polygon:
        return InsidePolygon(v, x, y);
    }
    return false;
}

}  // namespace

// Keeps the angle and pivot of rotation and replaces only the box. A line's box grows by half its
// width on every side; a polygon's box is the min and max over its corners.
Frame Shape::FrameOf(const Frame& rotation) const {
    Frame f = rotation;
    const std::vector<float>& v = numbers;
    switch (kind) {
    case ShapeKind::Rect:
        f.left = v[0], f.top = v[1], f.right = v[0] + v[2], f.bottom = v[1] + v[3];
        break;
    case ShapeKind::Ellipse:
        f.left = v[0] - v[2], f.top = v[1] - v[3], f.right = v[0] + v[2], f.bottom = v[1] + v[3];
        break;
    case ShapeKind::Line: {
        float half = v[4] * 0.5f;
        f.left = std::min(v[0], v[2]) - half, f.right = std::max(v[0], v[2]) + half;
        f.top = std::min(v[1], v[3]) - half, f.bottom = std::max(v[1], v[3]) + half;
        break;
    }
    case ShapeKind::Polygon:
        f.left = f.right = v[0], f.top = f.bottom = v[1];
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            f.left = std::min(f.left, v[i]), f.right = std::max(f.right, v[i]);
            f.top = std::min(f.top, v[i + 1]), f.bottom = std::max(f.bottom, v[i + 1]);
        }
        break;
    }
    return f;
}

Mask CoverShape(const Shape& shape, const Frame& frame, int width, int height) {
    // The pixels the rotated box can reach.
    float c = std::cos(frame.angle), s = std::sin(frame.angle);
    // Start the extremes far outside any picture so the first corner sets them.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int corner = 0; corner < 4; corner++) {
        float dx = (corner & 1 ? frame.right : frame.left) - frame.pivotX;
        float dy = (corner & 2 ? frame.bottom : frame.top) - frame.pivotY;
        // Turns the corner about the pivot; with y pointing down, a positive angle turns clockwise
        // on screen.
        float x = frame.pivotX + dx * c - dy * s, y = frame.pivotY + dx * s + dy * c;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // One pixel of margin absorbs the floor and ceil rounding, and the range is clamped to the
    // picture so only real pixels are sampled.
    int x0 = std::max(0, (int)std::floor(minX) - 1), x1 = std::min(width - 1, (int)std::ceil(maxX) + 1);
    int y0 = std::max(0, (int)std::floor(minY) - 1), y1 = std::min(height - 1, (int)std::ceil(maxY) + 1);

    Mask mask(width, height);
    const float step = 1.0f / kSamples;
    for (int py = y0; py <= y1; py++) {
        for (int px = x0; px <= x1; px++) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; sy++) {
                for (int sx = 0; sx < kSamples; sx++) {
                    float lx, ly;
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 across the pixel, and each is
                    // taken back through the rotation before the inside test.
                    frame.ToLocal(px + (sx + 0.5f) * step, py + (sy + 0.5f) * step, &lx, &ly);
                    hits += Inside(shape, lx, ly);
                }
            }
            // Example: 8 of 16 samples inside gives 0.5.
            mask.cover[(size_t)py * width + px] = (float)hits / (kSamples * kSamples);
        }
    }
    return mask;
}

// Every dot uses three draws in a fixed order (x, y, strength); changing that order changes the
// pattern a seed gives.
Mask CoverDots(int count, unsigned seed, float left, float top, float w, float h,
               int width, int height) {
    Mask mask(width, height);
    RandomState random{seed};  // the program's own recurrence
    auto next = [&random]() { return random.Next(); };
    for (int i = 0; i < count; i++) {
        // Dividing by 32768 keeps x below left + w for draws under 32768, while the strength
        // divides by 32767 so the largest such draw gives exactly 1.
        int x = (int)std::floor(left + w * (float)next() / 32768.0f);
        int y = (int)std::floor(top + h * (float)next() / 32768.0f);
        float strength = 0.25f + 0.75f * (float)next() / 32767.0f;
        // A dot off the picture is skipped only after its three draws, so the dots that remain
        // land in the same places whatever the picture size.
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        float& cell = mask.cover[(size_t)y * width + x];
        // Where two dots land on one pixel, the stronger one stays.
        cell = std::max(cell, strength);
    }
    return mask;
}

// Keeps FreeType's types out of the header; TextFont holds only a pointer to this.
struct TextFont::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// On either failure the unique_ptr deletes the half-built font, and the destructor releases
// whichever handles were made.
std::unique_ptr<TextFont> TextFont::Open(const std::string& path, std::string* error) {
    std::unique_ptr<TextFont> font(new TextFont);
    font->handles = new Handles;
    // FreeType calls return a nonzero error code on failure.
    if (FT_Init_FreeType(&font->handles->library)) {
        *error = "FreeType could not start";
        return nullptr;
    }
    if (FT_New_Face(font->handles->library, path.c_str(), 0, &font->handles->face)) {
        *error = "cannot read the font " + path;
        return nullptr;
    }
    return font;
}

TextFont::~TextFont() {
    if (!handles) return;
    if (handles->face) FT_Done_Face(handles->face);
    if (handles->library) FT_Done_FreeType(handles->library);
    delete handles;
}

namespace {

// One rendered letter, with its grey bitmap copied top row first, width bytes per row and no
// padding.
struct PlacedGlyph {
    int left, top, width, height;  // relative to the pen's start on the baseline
    std::vector<unsigned char> cover;
};

}  // namespace

// The shear is set before the glyphs are loaded and cleared after the loop; glyph positions come
// from a pixel pen that adds kerning, each advance and layout.spacing.
bool TextFont::Cover(const std::string& text, const TextLayout& layout, int width, int height,
                     Mask* mask, Frame* frame, std::string* error) const {
    FT_Face face = handles->face;
    if (FT_Set_Pixel_Sizes(face, 0, layout.size)) {
        *error = "the font has no size " + std::to_string(layout.size);
        return false;
    }
    // 16.16 fixed point, so x' = x + slant * y. FreeType's y points up, so a positive slant moves
    // the tops right; 0.2 becomes 13107.
    FT_Matrix shear = {0x10000, (FT_Fixed)std::lrint(layout.slant * 65536.0), 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);

    std::vector<PlacedGlyph> glyphs;
    int pen = 0;
    FT_UInt previous = 0;
    // Bytes are tested one at a time and only 32..126 pass, so multi-byte UTF-8 text is refused.
    for (unsigned char ch : text) {
        FT_UInt index = FT_Get_Char_Index(face, ch);
        if (index == 0 || ch < 32 || ch > 126) {
            *error = std::string("the font has no letter '") + (char)ch + "'";
            return false;
        }
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern) == 0)
                pen += (int)((kern.x + 32) >> 6);
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) ||
            face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            *error = std::string("cannot render the letter '") + (char)ch + "'";
            return false;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        PlacedGlyph g;
        g.left = pen + face->glyph->bitmap_left;
        // bitmap_top counts upward from the baseline; negating it gives rows in the picture's
        // downward y.
        g.top = -face->glyph->bitmap_top;
        g.width = (int)bitmap.width;
        g.height = (int)bitmap.rows;
        for (int r = 0; r < g.height; r++) {
            // A negative pitch stores the bottom row first.
            int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
            const unsigned char* row =
                bitmap.buffer + (size_t)(bitmap.pitch < 0 ? g.height - 1 - r : r) * pitch;
            g.cover.insert(g.cover.end(), row, row + g.width);
        }
        // Glyphs with no pixels, such as a space, are dropped, but the pen still moves on past
        // them.
        if (g.width > 0 && g.height > 0) glyphs.push_back(std::move(g));
        pen += (int)((face->glyph->advance.x + 32) >> 6) + layout.spacing;
        previous = index;
    }
    FT_Set_Transform(face, nullptr, nullptr);

    // The ink box decides where the text goes.
    int inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0;
    // Only inked glyphs count; text with none leaves the box at 0, 0, 0, 0.
    for (size_t i = 0; i < glyphs.size(); i++) {
        const PlacedGlyph& g = glyphs[i];
        inkLeft = i ? std::min(inkLeft, g.left) : g.left;
        inkRight = i ? std::max(inkRight, g.left + g.width) : g.left + g.width;
        inkTop = i ? std::min(inkTop, g.top) : g.top;
        inkBottom = i ? std::max(inkBottom, g.top + g.height) : g.top + g.height;
    }
    // Example: ink from 1 to 41, centred, x = 100: the anchor is 21, ox = 79, and the ink covers
    // 80 to 120.
    float anchor = layout.align == Align::Left ? (float)inkLeft
                 : layout.align == Align::Right ? (float)inkRight
                 : (float)(inkLeft + inkRight) * 0.5f;
    int ox = (int)std::lrint(layout.x - anchor);
    // The baseline is rounded to a row; glyph tops are negative, so the ink sits above it.
    int oy = (int)std::lrint(layout.baseline);

    *mask = Mask(width, height);
    for (const PlacedGlyph& g : glyphs) {
        for (int r = 0; r < g.height; r++) {
            int y = oy + g.top + r;
            if (y < 0 || y >= height) continue;
            for (int c = 0; c < g.width; c++) {
                int x = ox + g.left + c;
                if (x < 0 || x >= width) continue;
                float& cell = mask->cover[(size_t)y * width + x];
                // Where glyph boxes overlap (kerning or negative spacing), the larger coverage
                // wins.
                cell = std::max(cell, g.cover[(size_t)r * g.width + c] / 255.0f);
            }
        }
    }
    *frame = Frame{};
    // The frame is the placed ink box with no rotation; it is what gradients spread over.
    frame->left = (float)(ox + inkLeft), frame->right = (float)(ox + inkRight);
    frame->top = (float)(oy + inkTop), frame->bottom = (float)(oy + inkBottom);
    return true;
}
