#include "Base/Platform/sdl/scaler.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The share of each source row that a scan line darkens (its lower part, next
// to the following row), in tenths, and how dark the line is, out of 256.
constexpr int32_t kScanLineTenths = 3;
constexpr int32_t kScanLineDarkness = 154;  // the line keeps 40 % of its light

// a blended towards b by weight/256, each 8-bit channel rounded on its own;
// two lanes of 16 bits at a time, so no channel overflows into the next.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t rb = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) >> 8;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// Every channel times brightness/256, rounded.
inline uint32_t Dim(uint32_t a, uint32_t brightness) {
    uint32_t rb = ((a & 0x00FF00FFu) * brightness + 0x00800080u) >> 8;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * brightness + 0x00800080u) >> 8;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// count pixels from a cached row to an output row that is written once and
// not read back (a window surface): streaming stores leave the caches alone
// and save reading each line in before it is written over. An output row
// not 16-byte aligned, or a machine without SSE2, takes a plain copy.
void StreamRow(uint32_t* out, const uint32_t* row, int32_t count) {
#if defined(__SSE2__)
    if ((uintptr_t)out % 16 == 0) {
        int32_t blocks = count / 4;
        __m128i* to = (__m128i*)out;
        const __m128i* from = (const __m128i*)row;
        for (int32_t b = 0; b < blocks; b++) _mm_stream_si128(to + b, _mm_loadu_si128(from + b));
        for (int32_t x = blocks * 4; x < count; x++) out[x] = row[x];
        return;
    }
#endif
    memcpy(out, row, (size_t)count * 4);
}

// out[x]: upper[x] blended towards lower[x] by weight/256 (none at 0), then
// times light/256 (none at 256), count pixels, rounded as Blend and Dim do.
// Four pixels a step in 16-bit lanes where SSE2 is there: 32-bit multiplies
// cost it several instructions each, 16-bit ones one.
void BlendDimRow(uint32_t* out, const uint32_t* upper, const uint32_t* lower, uint32_t weight, uint32_t light,
                 int32_t count) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i keepBy = _mm_set1_epi16((short)(256 - weight)), weightBy = _mm_set1_epi16((short)weight);
    const __m128i lightBy = _mm_set1_epi16((short)light);
    for (; x + 4 <= count; x += 4) {
        __m128i a = _mm_loadu_si128((const __m128i*)(upper + x));
        __m128i low = _mm_unpacklo_epi8(a, zero), high = _mm_unpackhi_epi8(a, zero);
        if (weight) {
            __m128i b = _mm_loadu_si128((const __m128i*)(lower + x));
            __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
            low = _mm_add_epi16(_mm_mullo_epi16(low, keepBy), _mm_mullo_epi16(bLow, weightBy));
            high = _mm_add_epi16(_mm_mullo_epi16(high, keepBy), _mm_mullo_epi16(bHigh, weightBy));
            low = _mm_srli_epi16(_mm_add_epi16(low, half), 8);
            high = _mm_srli_epi16(_mm_add_epi16(high, half), 8);
        }
        if (light != 256) {
            low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(low, lightBy), half), 8);
            high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(high, lightBy), half), 8);
        }
        _mm_storeu_si128((__m128i*)(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; x++) {
        uint32_t p = weight ? Blend(upper[x], lower[x], weight) : upper[x];
        out[x] = light != 256 ? Dim(p, light) : p;
    }
}

// Makes the tables for these sizes; false when they were made already (the
// wide rows then still hold the last picture's).
bool Prepare(SharpScratch* s, int32_t width, int32_t height, int32_t outWidth, int32_t outHeight, bool scanLines) {
    if (s->width == width && s->height == height && s->outWidth == outWidth && s->outHeight == outHeight &&
        s->scanLines == scanLines)
        return false;
    s->width = width;
    s->height = height;
    s->outWidth = outWidth;
    s->outHeight = outHeight;
    s->scanLines = scanLines;
    s->columns.resize((size_t)outWidth);
    s->rows.resize((size_t)outHeight);
    SharpTaps(width, outWidth, s->columns.data());
    SharpTaps(height, outHeight, s->rows.data());
    s->brightness.assign((size_t)outHeight, 256);
    if (scanLines)
        for (int32_t y = 0; y < outHeight; y++) s->brightness[(size_t)y] = ScanLineBrightness(y, height, outHeight);
    s->wideRows.resize((size_t)outWidth * height);
    s->row.resize((size_t)outWidth);
    return true;
}

}  // namespace

PictureRect PlacePicture(ScaleMode mode, int32_t outWidth, int32_t outHeight, int32_t width, int32_t height) {
    int32_t w, h;
    int32_t whole = outWidth / width < outHeight / height ? outWidth / width : outHeight / height;
    if (mode == ScaleMode::Integer && whole >= 1) {
        w = width * whole;
        h = height * whole;
    } else if ((int64_t)outWidth * height <= (int64_t)outHeight * width) {
        // The width is the tighter side.
        w = outWidth;
        h = (int32_t)((int64_t)outWidth * height / width);
    } else {
        h = outHeight;
        w = (int32_t)((int64_t)outHeight * width / height);
    }
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    return PictureRect{(outWidth - w) / 2, (outHeight - h) / 2, w, h};
}

void SharpTaps(int32_t size, int32_t outSize, SharpTap* taps) {
    int64_t factor = (outSize + size - 1) / size;  // the whole factor at or above the needed one
    int64_t enlarged = size * factor;
    // In units of 1 / (2 * outSize) enlarged pixels, output pixel i samples at
    // (2i + 1) * enlarged - outSize.
    int64_t unit = 2 * (int64_t)outSize;
    for (int32_t i = 0; i < outSize; i++) {
        int64_t at = (2 * (int64_t)i + 1) * enlarged - outSize;
        int64_t left = at >= 0 ? at / unit : -1;  // the enlarged pixel at or before the sample
        int64_t rest = at - left * unit;          // 0 .. unit-1: the way to the next one
        int64_t a = left < 0 ? 0 : left / factor;
        int64_t b = left + 1 >= enlarged ? size - 1 : (left + 1) / factor;
        int32_t weight = (int32_t)((rest * 256 + outSize) / unit);
        if (a == b || weight == 0) {
            taps[i] = SharpTap{(int32_t)a, 0};
        } else if (weight >= 256) {
            taps[i] = SharpTap{(int32_t)b, 0};
        } else {
            taps[i] = SharpTap{(int32_t)a, weight};
        }
    }
}

int32_t ScanLineBrightness(int32_t y, int32_t height, int32_t outHeight) {
    // Positions along the picture in units where one source row is outHeight
    // long: output row y covers [y * height, (y + 1) * height).
    int64_t top = (int64_t)y * height, bottom = top + height;
    int64_t covered = 0;
    for (int64_t row = top / outHeight; row * outHeight < bottom; row++) {
        int64_t lineTop = row * outHeight + (int64_t)outHeight * (10 - kScanLineTenths) / 10;
        int64_t lineBottom = (row + 1) * outHeight;
        int64_t from = lineTop > top ? lineTop : top;
        int64_t to = lineBottom < bottom ? lineBottom : bottom;
        if (to > from) covered += to - from;
    }
    return 256 - (int32_t)(covered * kScanLineDarkness / height);
}

void ScaleSharp(const uint32_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                uint32_t* destination, int32_t destinationPitch, int32_t outWidth, int32_t outHeight,
                bool scanLines, SharpScratch* scratch) {
    ScaleSharpChangedRows(source, sourcePitch, width, height, destination, destinationPitch, outWidth, outHeight,
                          scanLines, nullptr, scratch, nullptr);
}

void ScaleSharpChangedRows(const uint32_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                           uint32_t* destination, int32_t destinationPitch, int32_t outWidth, int32_t outHeight,
                           bool scanLines, const uint8_t* changed, SharpScratch* scratch,
                           std::vector<RowBand>* bands) {
    if (Prepare(scratch, width, height, outWidth, outHeight, scanLines)) changed = nullptr;
    if (bands) bands->clear();
    const SharpTap* columns = scratch->columns.data();
    const SharpTap* rows = scratch->rows.data();
    const int32_t* brightness = scratch->brightness.data();
    uint32_t* wideRows = scratch->wideRows.data();

    // Across: every changed source row once, into its wide row.
    for (int32_t y = 0; y < height; y++) {
        if (changed && !changed[y]) continue;
        const uint32_t* in = (const uint32_t*)((const uint8_t*)source + (int64_t)y * sourcePitch);
        uint32_t* out = wideRows + (size_t)y * outWidth;
        for (int32_t x = 0; x < outWidth; x++) {
            SharpTap tap = columns[x];
            uint32_t p = in[tap.index];
            out[x] = tap.weight ? Blend(p, in[tap.index + 1], (uint32_t)tap.weight) : p;
        }
    }

    // Down: each output row that reads a changed row is a wide row as it
    // is, or two blended, then dimmed where a scan line crosses it; a row
    // made here is made in the cached scratch row and streamed out, and
    // reused while the next output row would be the same.
    uint32_t* row = scratch->row.data();
    SharpTap made = {-1, 0};
    uint32_t madeLight = 0;
    for (int32_t y = 0; y < outHeight; y++) {
        SharpTap tap = rows[y];
        if (changed && !changed[tap.index] && !(tap.weight && changed[tap.index + 1])) continue;
        if (bands) {
            if (!bands->empty() && bands->back().first + bands->back().count == y) bands->back().count++;
            else bands->push_back(RowBand{y, 1});
        }
        uint32_t* out = (uint32_t*)((uint8_t*)destination + (int64_t)y * destinationPitch);
        const uint32_t* upper = wideRows + (size_t)tap.index * outWidth;
        uint32_t light = (uint32_t)brightness[y];
        if (tap.weight == 0 && light == 256) {
            StreamRow(out, upper, outWidth);
            continue;
        }
        if (tap.index != made.index || tap.weight != made.weight || light != madeLight) {
            made = tap;
            madeLight = light;
            BlendDimRow(row, upper, tap.weight ? upper + outWidth : upper, (uint32_t)tap.weight, light, outWidth);
        }
        StreamRow(out, row, outWidth);
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}
