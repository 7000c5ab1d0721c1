#include "Base/System/Sprite.h"

#include <cmath>
#include <cstring>

#include "Base/System/effect.h"
#include "Base/System/font.h"
#include "Base/System/utils.h"

Sprite::~Sprite() {
    if (stream) MEM_FREE(stream);
}

void Sprite::Build(const uint32_t* pixels, int32_t newWidth, int32_t newHeight) {
    if (newWidth < 0 || newHeight < 0) FatalError("Sprite: a picture of %d x %d pixels", newWidth, newHeight);
    // Room for the worst case, a row of alternating single pixels.
    int64_t rowWords = 3 * (((int64_t)newWidth + 1) / 2) + 1;
    int64_t bytes = rowWords * newHeight * 4;
    if (bytes > INT32_MAX) FatalError("Sprite: a picture of %d x %d pixels is too large", newWidth, newHeight);

    if (stream) MEM_FREE(stream);
    stream = static_cast<uint32_t*>(MEM_ALLOC(bytes));
    width = newWidth;
    height = newHeight;

    int64_t count = (int64_t)width * height;
    mode = kColourKey;
    for (int64_t i = 0; i < count; i++) {
        if (pixels[i] >> 24) {
            mode = kAlpha;
            break;
        }
    }
    // Transparent: the whole word 0 in colour-key mode, the top byte 0 in alpha mode.
    uint32_t visibleMask = mode == kAlpha ? 0xFF000000u : 0xFFFFFFFFu;

    uint32_t* out = stream;
    for (int32_t j = 0; j < height; j++) {
        const uint32_t* row = pixels + (int64_t)j * width;
        int32_t i = 0;
        for (;;) {
            int32_t start = i;
            while (i < width && !(row[i] & visibleMask)) i++;
            *out++ = (uint32_t)(i - start);
            if (i >= width) break;
            start = i;
            while (i < width && (row[i] & visibleMask)) i++;
            *out++ = (uint32_t)(i - start);
            memcpy(out, row + start, (size_t)(i - start) * 4);
            out += i - start;
            if (i >= width) break;
        }
    }
}

void Sprite::BuildFromGlyph(const BitmapFont& font, int32_t character) {
    const FontGlyph* glyph = font.Glyph(character);
    if (!glyph) {
        Build(nullptr, 0, 0);
        return;
    }
    // A glyph of width 0 has no pixels; its rows encode without reading any.
    Build(glyph->pixels, glyph->width, glyph->height);
}

void Sprite::Draw(int32_t x, int32_t y, uint32_t* destination, int32_t rowLength) const {
    if (!stream || y >= kScreenHeight || (int64_t)y + height <= 0) return;

    uint32_t g = 0;
    bool copy = mode == kColourKey && opacity == 1.0f;
    if (mode == kColourKey && !copy) {
        double weight = nearbyint((double)opacity * 255.0);
        g = weight > 255 ? 255 : weight >= 0 ? (uint32_t)weight : 0;
    }

    // The sprite's size and mode in locals: a store to the frame could, as
    // far as the compiler knows, change the members, which the run loops
    // would then read again after every run.
    const int32_t spriteWidth = width, spriteHeight = height;
    const bool keyed = mode == kColourKey;
    const uint32_t* s = stream;
    for (int32_t j = 0; j < spriteHeight; j++) {
        int32_t screenRow = y + j;
        if (screenRow >= kScreenHeight) break;
        int32_t covered = 0;
        if (screenRow < 0) {
            // Above the screen: walk the row's runs without drawing.
            for (;;) {
                covered += *s++;
                if (covered >= spriteWidth) break;
                uint32_t run = *s++;
                s += run;
                covered += run;
                if (covered >= spriteWidth) break;
            }
            continue;
        }
        uint32_t* line = destination + (int64_t)screenRow * rowLength;
        for (;;) {
            covered += *s++;
            if (covered >= spriteWidth) break;
            uint32_t run = *s++;
            // The run covers columns x + covered .. + run; only the part
            // within 0 .. rowLength - 1 is drawn.
            int64_t first = (int64_t)x + covered;
            int64_t begin = first < 0 ? 0 : first;
            int64_t end = first + run > rowLength ? rowLength : first + run;
            if (begin < end) {
                const uint32_t* src = s + (begin - first);
                uint32_t* d = line + begin;
                int64_t count = end - begin;
                if (copy) {
                    memcpy(d, src, (size_t)count * 4);
                } else if (keyed) {
                    for (int64_t k = 0; k < count; k++) d[k] = BlendPixel(src[k], d[k], g);
                } else {
                    for (int64_t k = 0; k < count; k++) d[k] = BlendPixel(src[k], d[k], src[k] >> 24);
                }
            }
            s += run;
            covered += run;
            if (covered >= spriteWidth) break;
        }
    }
}

void LayOutGlyphSprites(const BitmapFont& font, const char* text, int32_t count, int32_t left, int32_t top,
                        float opacity, Sprite* letters, float* x, float* y) {
    int32_t column = left;
    for (int32_t i = 0; i < count; i++) {
        unsigned char c = (unsigned char)text[i];
        letters[i].BuildFromGlyph(font, c);
        letters[i].SetOpacity(opacity);
        const FontGlyph* glyph = font.Glyph(c);
        x[i] = (float)column;
        y[i] = (float)((glyph ? glyph->yOffset : 0) + top);
        column += font.CharAdvance(c);
    }
}
