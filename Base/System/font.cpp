#include "Base/System/font.h"

#include <cmath>

#include "Base/System/File.h"
#include "Base/System/byte-order.h"
#include "Base/System/effect.h"
#include "Base/System/utils.h"

namespace {

// One channel of a glyph pixel: the ink value times the factor, rounded half
// to even, kept within 0..255 (the factors are at most 1.0 in practice).
uint32_t InkChannel(int32_t ink, float factor) {
    double value = nearbyint(ink * (double)factor);
    if (!(value >= 0)) return 0;
    if (value > 255) return 255;
    return (uint32_t)value;
}

// Reads the little-endian words of the font file, knowing where it ends.
struct FontReader {
    const unsigned char* bytes;
    int64_t size;
    int64_t at = 0;
    const char* fileName;

    void Need(int64_t count, int32_t code) {
        if (count > size - at) FatalError("Font %s: the file ends inside the glyph of code %d", fileName, code);
    }
    int32_t Word(int32_t code) {
        Need(4, code);
        const unsigned char* p = bytes + at;
        at += 4;
        return (int32_t)ReadLittle32(p);
    }
};

}  // namespace

BitmapFont::BitmapFont(const unsigned char* bytes, int32_t byteCount, const char* fileName,
                       float red, float green, float blue) {
    for (FontGlyph& glyph : glyphs) glyph = {0, 0, 0, nullptr};

    // The whole file is checked before anything is allocated, so a damaged
    // font is rejected without building half of it.
    FontReader check{bytes, byteCount < 0 ? 0 : byteCount, 0, fileName};
    for (int32_t code = kFirstCode; code <= kLastCode; code++) {
        int32_t width = check.Word(code);
        int32_t height = check.Word(code);
        // A glyph of height 0 carries no pixel bytes, so only this bound keeps
        // its width from overflowing advances and text widths.
        if (width < 0 || height < 0 || width > kMaxGlyphSize || height > kMaxGlyphSize)
            FatalError("Font %s: the glyph of code %d has the size %d x %d (at most %d x %d)", fileName, code,
                       width, height, kMaxGlyphSize, kMaxGlyphSize);
        if (width == 0) continue;
        check.Word(code);  // y offset
        check.Need((int64_t)width * height, code);
        check.at += (int64_t)width * height;
    }

    FontReader reader{bytes, check.size, 0, fileName};
    for (int32_t i = 0; i < kGlyphCount; i++) {
        int32_t code = kFirstCode + i;
        FontGlyph& glyph = glyphs[i];
        glyph.width = reader.Word(code);
        glyph.height = reader.Word(code);
        if (glyph.height > fontHeight) fontHeight = glyph.height;
        if (glyph.width == 0) continue;

        glyph.yOffset = reader.Word(code);
        int32_t count = glyph.width * glyph.height;  // at most kMaxGlyphSize squared
        glyph.pixels = new uint32_t[count];
        const unsigned char* source = bytes + reader.at;
        for (int32_t p = 0; p < count; p++) {
            int32_t ink = 255 - source[p];
            glyph.pixels[p] = InkChannel(ink, red) << 16 | InkChannel(ink, green) << 8 | InkChannel(ink, blue);
        }
        reader.at += count;
    }
}

BitmapFont::~BitmapFont() {
    for (FontGlyph& glyph : glyphs) delete[] glyph.pixels;
}

const FontGlyph* BitmapFont::Glyph(int32_t character) const {
    if (character < kFirstCode || character > kLastCode) return nullptr;
    return &glyphs[character - kFirstCode];
}

int32_t BitmapFont::CharAdvance(int32_t character) const {
    const FontGlyph* glyph = Glyph(character);
    return glyph ? glyph->width + 2 : 3;
}

int32_t BitmapFont::TextWidth(const char* text) const {
    int32_t width = 0;
    for (const unsigned char* c = (const unsigned char*)text; *c; c++) width += CharAdvance(*c);
    return width;
}

void BitmapFont::DrawGlyph(uint32_t* destination, int32_t x, int32_t y, int32_t character,
                           int32_t rowLength, int32_t clipWidth, int32_t clipHeight) const {
    const FontGlyph* glyph = Glyph(character);
    if (!glyph || !glyph->pixels || x < 0 || y < 0 || glyph->height <= 0) return;
    int64_t top = (int64_t)y + glyph->yOffset;  // a negative y offset must not reach above row 0
    if (top < 0 || (int64_t)x + glyph->width > clipWidth || top + glyph->height > clipHeight) return;

    // The glyph's size in locals: a store to the frame could, as far as the
    // compiler knows, change it, and it would be read again for every pixel.
    const uint32_t* source = glyph->pixels;
    const int32_t width = glyph->width, height = glyph->height;
    for (int32_t r = 0; r < height; r++) {
        uint32_t* row = destination + (top + r) * rowLength + x;
        for (int32_t c = 0; c < width; c++, source++)
            if (*source) row[c] = *source;
    }
}

void BitmapFont::DrawText(uint32_t* destination, int32_t x, int32_t y, const char* text, int32_t rowLength) const {
    for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
        DrawGlyph(destination, x, y, *c, rowLength, kScreenWidth, kScreenHeight);
        x += CharAdvance(*c);
    }
}

BitmapFont* LoadBitmapFont(const char* fileName, float red, float green, float blue) {
    int32_t size;
    unsigned char* bytes = ReadWholeFile(fileName, &size);
    BitmapFont* font = new BitmapFont(bytes, size, fileName, red, green, blue);
    MEM_FREE(bytes);
    return font;
}
