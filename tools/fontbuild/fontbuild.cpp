#include "tools/fontbuild/fontbuild.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

constexpr int kFirstCode = 21;
constexpr int kLastCode = 127;

struct RenderedGlyph {
    int width = 0;
    int height = 0;
    int top = 0;                       // rows from the baseline up to the top of the ink
    std::vector<unsigned char> bytes;  // 255 = empty, 0 = full ink
};

void PutWord(std::vector<unsigned char>* out, int value) {
    uint32_t v = (uint32_t)value;
    for (int i = 0; i < 4; i++) out->push_back((v >> (8 * i)) & 0xFF);
}

// The ink of the glyph in the face's glyph slot.
RenderedGlyph FromSlot(FT_GlyphSlot slot) {
    const FT_Bitmap& bitmap = slot->bitmap;
    RenderedGlyph glyph;
    glyph.width = (int)bitmap.width;
    glyph.height = (int)bitmap.rows;
    glyph.top = slot->bitmap_top;
    glyph.bytes.resize((size_t)glyph.width * glyph.height);
    int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int r = 0; r < glyph.height; r++) {
        // A negative pitch stores the bottom row first.
        const unsigned char* row = bitmap.buffer + (size_t)(bitmap.pitch < 0 ? glyph.height - 1 - r : r) * pitch;
        for (int c = 0; c < glyph.width; c++) {
            int coverage;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (row[c / 8] >> (7 - c % 8)) & 1 ? 255 : 0;
            else
                coverage = row[c];
            glyph.bytes[(size_t)r * glyph.width + c] = (unsigned char)(255 - coverage);
        }
    }
    return glyph;
}

}  // namespace

bool BuildFontData(const char* fontPath, const FontBuildOptions& options,
                   std::vector<unsigned char>* out, std::string* error) {
    if (options.pixelSize < 1 || options.pixelSize > 1000) {
        *error = "pixel size out of range";
        return false;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        *error = "FreeType could not start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath, 0, &face)) {
        *error = std::string("cannot read the font ") + fontPath;
        FT_Done_FreeType(library);
        return false;
    }
    bool ok = FT_Set_Pixel_Sizes(face, 0, options.pixelSize) == 0;
    if (!ok) *error = "the font has no such size";

    std::vector<RenderedGlyph> glyphs(kLastCode - kFirstCode + 1);
    // Outlines only: a font's own embedded bitmaps may come in 2- or 4-bit grey,
    // which FromSlot does not read.
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | (options.mono ? FT_LOAD_TARGET_MONO : 0);
    for (int code = kFirstCode; ok && code <= kLastCode; code++) {
        RenderedGlyph& glyph = glyphs[code - kFirstCode];
        if (code < 32 || code == 127) continue;  // control codes: no glyph
        if (FT_Get_Char_Index(face, code) == 0) continue;
        if (FT_Load_Char(face, code, flags)) {
            *error = "cannot render the character " + std::to_string(code);
            ok = false;
            break;
        }
        if (code == ' ') {
            int advance = (int)((face->glyph->advance.x + 32) >> 6);
            glyph.width = options.zeroWidthSpace ? 0 : std::max(advance - 2, 0);
            continue;  // height 0: no rows, no ink
        }
        FT_Pixel_Mode mode = (FT_Pixel_Mode)face->glyph->bitmap.pixel_mode;
        if (face->glyph->bitmap.rows > 0 && mode != FT_PIXEL_MODE_GRAY && mode != FT_PIXEL_MODE_MONO) {
            *error = "the character " + std::to_string(code) + " renders in an unsupported pixel mode";
            ok = false;
            break;
        }
        glyph = FromSlot(face->glyph);
        if (glyph.width == 0 || glyph.height == 0) glyph = RenderedGlyph();
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) return false;

    // The common baseline lies maxTop rows below the drawing position.
    int maxTop = 0;
    bool any = false;
    for (const RenderedGlyph& glyph : glyphs) {
        if (glyph.height == 0) continue;
        maxTop = any ? std::max(maxTop, glyph.top) : glyph.top;
        any = true;
    }
    for (const RenderedGlyph& glyph : glyphs) {
        PutWord(out, glyph.width);
        PutWord(out, glyph.height);
        if (glyph.width == 0) continue;
        PutWord(out, glyph.height == 0 ? 0 : maxTop - glyph.top);
        out->insert(out->end(), glyph.bytes.begin(), glyph.bytes.end());
    }
    return true;
}
