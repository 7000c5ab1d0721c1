// The bitmap font: the glyphs of a ".dat" font file, drawn straight into a
// 32-bit frame buffer.
//
// A ".dat" file holds 107 glyph entries for the codes 21 to 127, in code
// order, with no header and no padding; all numbers 32-bit signed
// little-endian:
//     width     glyph width in pixels; 0 for a code without a glyph
//     height    glyph height in rows
//     y offset  rows to move the glyph down from the drawing position (only if width != 0)
//     pixels    width * height bytes, rows top to bottom (only if width != 0);
//               255 = empty, smaller = more ink, 0 = full ink
#pragma once

#include <cstdint>

struct FontGlyph {
    int32_t width;
    int32_t height;
    int32_t yOffset;
    // width * height pixels 0x00RRGGBB, rows top to bottom, 0 = transparent;
    // owned, from the process heap; null when width is 0.
    uint32_t* pixels;
};

class BitmapFont {
public:
    static constexpr int32_t kFirstCode = 21;
    static constexpr int32_t kLastCode = 127;
    static constexpr int32_t kGlyphCount = kLastCode - kFirstCode + 1;  // 107
    // Glyph widths and heights above this are refused: far beyond any font
    // for a 320 x 240 screen, and small enough that advances, text widths of
    // up to two million characters and pixel counts stay within 32 bits.
    static constexpr int32_t kMaxGlyphSize = 1024;

    // Builds the glyphs from the bytes of a ".dat" file (byteCount of them,
    // read by the caller, who keeps them). Each ink value v = 255 - byte
    // becomes the pixel round(v * red) << 16 | round(v * green) << 8 |
    // round(v * blue). fileName is for messages only: a file shorter than
    // its entries say, or a glyph size below 0 or above kMaxGlyphSize, is
    // fatal (checked before any glyph is built).
    BitmapFont(const unsigned char* bytes, int32_t byteCount, const char* fileName,
               float red, float green, float blue);
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // The largest glyph height of the font (y offsets not counted).
    int32_t FontHeight() const { return fontHeight; }
    // Glyph width + 2 for codes 21 to 127; 3 for every other code.
    int32_t CharAdvance(int32_t character) const;
    // The sum of CharAdvance over a NUL-terminated text.
    int32_t TextWidth(const char* text) const;
    // The glyph of a code from 21 to 127, else null.
    const FontGlyph* Glyph(int32_t character) const;

    // Draws one glyph with its top-left corner at (x, y + y offset), whole or
    // not at all: only if the code has a glyph, x >= 0, y >= 0, the glyph has
    // rows, and it lies within clipWidth x clipHeight. Pixels of value 0 leave
    // the destination as it is.
    void DrawGlyph(uint32_t* destination, int32_t x, int32_t y, int32_t character,
                   int32_t rowLength, int32_t clipWidth, int32_t clipHeight) const;
    // Draws each character with DrawGlyph (clip 320 x 240), x advancing by
    // CharAdvance.
    void DrawText(uint32_t* destination, int32_t x, int32_t y, const char* text, int32_t rowLength) const;

private:
    FontGlyph glyphs[kGlyphCount];
    int32_t fontHeight = 0;
};

// Reads the ".dat" file fileName whole through File (archive first, then
// disk) and builds a font from it with the colour factors; the file's bytes
// are released again. A missing or damaged file is fatal. The caller owns
// (deletes) the font.
BitmapFont* LoadBitmapFont(const char* fileName, float red, float green, float blue);
