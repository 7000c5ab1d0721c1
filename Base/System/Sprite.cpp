#include "Base/System/Sprite.h"

#include <cmath>
#include <cstring>

#include "Base/System/font.h"
#include "Base/System/utils.h"

namespace {
constexpr int32_t kScreenHeight = 240;
}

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

    const uint32_t* s = stream;
    for (int32_t j = 0; j < height; j++) {
        int32_t screenRow = y + j;
        if (screenRow >= kScreenHeight) break;
        int32_t covered = 0;
        if (screenRow < 0) {
            // Above the screen: walk the row's runs without drawing.
            for (;;) {
                covered += *s++;
                if (covered >= width) break;
                uint32_t run = *s++;
                s += run;
                covered += run;
                if (covered >= width) break;
            }
            continue;
        }
        uint32_t* d = destination + (int64_t)screenRow * rowLength + x;
        for (;;) {
            uint32_t skip = *s++;
            covered += skip;
            d += skip;
            if (covered >= width) break;
            uint32_t run = *s++;
            if (copy) {
                memcpy(d, s, run * 4);
            } else if (mode == kColourKey) {
                for (uint32_t k = 0; k < run; k++) d[k] = BlendPixel(s[k], d[k], g);
            } else {
                for (uint32_t k = 0; k < run; k++) d[k] = BlendPixel(s[k], d[k], s[k] >> 24);
            }
            s += run;
            d += run;
            covered += run;
            if (covered >= width) break;
        }
    }
}
