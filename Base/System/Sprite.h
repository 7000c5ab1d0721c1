// Run-length sprites: a 32-bit picture encoded so that drawing skips its
// transparent pixels a run at a time, drawn by copying, by blending with one
// opacity, or by blending each pixel with its own alpha.
//
// The stream (memory only) is 32-bit words, row after row from the top. Each
// row is a sequence of runs that exactly covers its width:
//     skip count S (transparent pixels, may be 0)
//     if the row is not yet covered: visible count V (>= 1), then V pixels
//     ... again from the skip count
// so a row ends right after a skip count or a visible run that reaches its
// width. A row of width 0 is the single skip count 0.
#pragma once

#include <cstdint>

class BitmapFont;

class Sprite {
public:
    // The modes of a stream.
    static constexpr int32_t kColourKey = 0;  // pixel 0 is transparent; copy or blend with the opacity
    static constexpr int32_t kAlpha = 1;      // top byte 0 is transparent; blend with each top byte

    Sprite() = default;  // no stream, opacity 1.0
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Encodes width x height pixels (rows top to bottom, row length = width);
    // the picture is not kept. The mode is kAlpha if any pixel has a nonzero
    // top byte, else kColourKey. A rebuild replaces (and frees) the old stream.
    void Build(const uint32_t* pixels, int32_t width, int32_t height);
    // Build from a font glyph; a code without a glyph builds an empty sprite.
    void BuildFromGlyph(const BitmapFont& font, int32_t character);

    // For kColourKey sprites: 1.0 copies, anything else blends with
    // g = round(opacity * 255) (half to even), kept within 0..255.
    void SetOpacity(float opacity) { this->opacity = opacity; }

    int32_t SpriteHeight() const { return height; }
    int32_t SpriteWidth() const { return width; }
    int32_t Mode() const { return mode; }
    const uint32_t* Stream() const { return stream; }

    // Draws with the top-left corner at (x, y). Rows above screen row 0 and
    // from row 240 on are skipped, and columns outside 0 .. rowLength - 1 are
    // cut, so a sprite may slide in and out past any edge.
    void Draw(int32_t x, int32_t y, uint32_t* destination, int32_t rowLength) const;

private:
    uint32_t* stream = nullptr;  // memory manager
    int32_t height = 0;
    int32_t width = 0;
    int32_t mode = kColourKey;
    float opacity = 1.0f;
};

// A line of letters as sprites: one per character of text (count of them),
// built from font with the given opacity. The line starts at column left and
// each glyph box hangs from row top, moved down by its y offset; x and y
// receive each letter's top-left corner.
void LayOutGlyphSprites(const BitmapFont& font, const char* text, int32_t count, int32_t left, int32_t top,
                        float opacity, Sprite* letters, float* x, float* y);

// d + floor((s - d) * g / 256) for red, green and blue separately, top byte 0;
// g from 0 to 255. With g = 255 full intensity over black gives 254.
inline uint32_t BlendPixel(uint32_t s, uint32_t d, uint32_t g) {
    // Red and blue together, green alone, in 32-bit wrapping arithmetic with
    // an arithmetic shift: the borrow of a negative blue difference and the
    // wrapped high bits fall outside the masks, so every channel comes out
    // exactly as computed alone.
    uint32_t dRB = d & 0xFF00FF;
    uint32_t dG = d & 0x00FF00;
    int32_t rb = (int32_t)(((s & 0xFF00FF) - dRB) * g) >> 8;
    int32_t gr = (int32_t)(((s & 0x00FF00) - dG) * g) >> 8;
    return ((dRB + (uint32_t)rb) & 0xFF00FF) | ((dG + (uint32_t)gr) & 0x00FF00);
}
