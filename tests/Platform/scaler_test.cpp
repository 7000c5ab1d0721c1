#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Platform/sdl/scaler.h"
#include "Base/Platform/sdl/upscale.h"

namespace {

uint8_t Channel(uint32_t p, int c) { return (uint8_t)(p >> (8 * c)); }

// A small picture of flat patches with hard edges, so both even blocks and
// seams between differing neighbours occur.
std::vector<uint32_t> Patches(int32_t width, int32_t height) {
    std::vector<uint32_t> picture((size_t)width * height);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            picture[(size_t)y * width + x] = (uint32_t)((x * 97 + y * 31) & 0xFF) << 16 |
                                             (uint32_t)((x * 13 + y * 151) & 0xFF) << 8 | (uint32_t)((x ^ y) * 40 & 0xFF);
    return picture;
}

// The plain reference: the picture enlarged by the whole factor k at or
// above the needed one with nearest pixels, then sampled bilinearly at each
// output pixel's centre (clamped at the edges), in doubles. low and high: the
// least and greatest of the samples that take part.
struct Reference {
    double value;
    double low, high;
};

Reference ReferenceChannel(const std::vector<uint32_t>& picture, int32_t width, int32_t height, int32_t outWidth,
                           int32_t outHeight, int32_t x, int32_t y, int c) {
    int32_t kx = (outWidth + width - 1) / width, ky = (outHeight + height - 1) / height;
    int32_t bigWidth = width * kx, bigHeight = height * ky;
    auto big = [&](int32_t bx, int32_t by) {
        bx = bx < 0 ? 0 : bx >= bigWidth ? bigWidth - 1 : bx;
        by = by < 0 ? 0 : by >= bigHeight ? bigHeight - 1 : by;
        return (double)Channel(picture[(size_t)(by / ky) * width + bx / kx], c);
    };
    double u = (x + 0.5) * bigWidth / outWidth - 0.5, v = (y + 0.5) * bigHeight / outHeight - 0.5;
    int32_t u0 = (int32_t)std::floor(u), v0 = (int32_t)std::floor(v);
    double tu = u - u0, tv = v - v0;
    double top = big(u0, v0) * (1 - tu) + big(u0 + 1, v0) * tu;
    double bottom = big(u0, v0 + 1) * (1 - tu) + big(u0 + 1, v0 + 1) * tu;
    Reference r{top * (1 - tv) + bottom * tv, big(u0, v0), big(u0, v0)};
    for (int32_t dy = 0; dy < 2; dy++)
        for (int32_t dx = 0; dx < 2; dx++) {
            if ((dx && tu == 0) || (dy && tv == 0)) continue;  // no weight
            double sample = big(u0 + dx, v0 + dy);
            r.low = std::min(r.low, sample);
            r.high = std::max(r.high, sample);
        }
    return r;
}

std::vector<uint32_t> Sharp(const std::vector<uint32_t>& picture, int32_t width, int32_t height, int32_t outWidth,
                            int32_t outHeight, bool scanLines, int32_t pad = 3) {
    // Padding beside each destination row must stay untouched.
    int32_t pitchPixels = outWidth + pad;
    std::vector<uint32_t> out((size_t)pitchPixels * outHeight, 0xDEADBEEF);
    SharpScratch scratch;
    ScaleSharp(picture.data(), width * 4, width, height, out.data(), pitchPixels * 4, outWidth, outHeight, scanLines,
               &scratch);
    for (int32_t y = 0; y < outHeight; y++)
        for (int32_t x = outWidth; x < pitchPixels; x++)
            EXPECT_EQ(out[(size_t)y * pitchPixels + x], 0xDEADBEEF) << "padding written at " << x << "," << y;
    std::vector<uint32_t> packed((size_t)outWidth * outHeight);
    for (int32_t y = 0; y < outHeight; y++)
        for (int32_t x = 0; x < outWidth; x++) packed[(size_t)y * outWidth + x] = out[(size_t)y * pitchPixels + x];
    return packed;
}

TEST(PlacePicture, EachModeOnCommonScreens) {
    struct Case {
        ScaleMode mode;
        int32_t outWidth, outHeight;
        PictureRect expected;
    } cases[] = {
        {ScaleMode::Integer, 1920, 1080, {320, 60, 1280, 960}},
        {ScaleMode::Sharp, 1920, 1080, {240, 0, 1440, 1080}},
        {ScaleMode::Fit, 1920, 1080, {240, 0, 1440, 1080}},
        {ScaleMode::Crt, 1920, 1080, {240, 0, 1440, 1080}},
        {ScaleMode::Integer, 960, 720, {0, 0, 960, 720}},     // a window at --scale 3
        {ScaleMode::Sharp, 960, 720, {0, 0, 960, 720}},
        {ScaleMode::Sharp, 1280, 1024, {0, 32, 1280, 960}},  // 5:4: the width is the tighter side
        {ScaleMode::Integer, 2560, 1440, {320, 0, 1920, 1440}},
        {ScaleMode::Integer, 200, 150, {0, 0, 200, 150}},    // smaller than the picture: as fit
    };
    for (const Case& c : cases) {
        PictureRect r = PlacePicture(c.mode, c.outWidth, c.outHeight, 320, 240);
        SCOPED_TRACE(std::to_string(c.outWidth) + "x" + std::to_string(c.outHeight) + " mode " +
                     std::to_string((int)c.mode));
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

// Against the reference: within rounding everywhere; exact wherever the
// reference takes a single source pixel (flat areas); and every seam lies
// between the source pixels it joins.
TEST(ScaleSharp, MatchesThePlainReference) {
    struct Size {
        int32_t width, height, outWidth, outHeight;
    } sizes[] = {
        {8, 6, 36, 27},   // 4.5x, as 320x240 on 1080 lines
        {8, 6, 24, 18},   // a whole 3x: no seams at all
        {7, 5, 23, 11},   // uneven factors on both axes
        {5, 4, 5, 4},     // 1x
        {6, 4, 4, 3},     // smaller than the picture
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " onto " +
                     std::to_string(s.outWidth) + "x" + std::to_string(s.outHeight));
        std::vector<uint32_t> picture = Patches(s.width, s.height);
        std::vector<uint32_t> out = Sharp(picture, s.width, s.height, s.outWidth, s.outHeight, false);
        bool whole = s.outWidth % s.width == 0 && s.outHeight % s.height == 0;
        for (int32_t y = 0; y < s.outHeight; y++)
            for (int32_t x = 0; x < s.outWidth; x++) {
                uint32_t p = out[(size_t)y * s.outWidth + x];
                if (whole) {
                    ASSERT_EQ(p, picture[(size_t)(y * s.height / s.outHeight) * s.width + x * s.width / s.outWidth])
                        << x << "," << y;
                    continue;
                }
                for (int c = 0; c < 4; c++) {
                    Reference want = ReferenceChannel(picture, s.width, s.height, s.outWidth, s.outHeight, x, y, c);
                    double got = Channel(p, c);
                    ASSERT_LE(std::abs(got - want.value), 1.0) << x << "," << y << " channel " << c;
                    ASSERT_GE(got, want.low) << x << "," << y;
                    ASSERT_LE(got, want.high) << x << "," << y;
                }
            }
    }
}

// 320x240 onto 1440x1080: every source pixel keeps an exact core, and no
// row or column blends more than one seam pixel between two source pixels.
TEST(ScaleSharp, FullScreenBlocksAreEvenWithOnePixelSeams) {
    std::vector<uint32_t> picture = Patches(320, 240);
    std::vector<uint32_t> out = Sharp(picture, 320, 240, 1440, 1080, false, 0);
    std::vector<SharpTap> columns(1440);
    SharpTaps(320, 1440, columns.data());
    int32_t seams = 0, run = 0;
    for (int32_t x = 0; x < 1440; x++) {
        if (columns[x].weight) {
            seams++;
            ASSERT_EQ(run, 0) << "two seam pixels in a row at " << x;
            run = 1;
        } else {
            run = 0;
        }
    }
    EXPECT_LE(seams, 320);
    // Each source column owns 4 or 5 exact output columns.
    std::vector<int32_t> exact(320, 0);
    for (int32_t x = 0; x < 1440; x++)
        if (!columns[x].weight) exact[columns[x].index]++;
    for (int32_t sx = 0; sx < 320; sx++) {
        ASSERT_GE(exact[sx], 4) << "column " << sx;
        ASSERT_LE(exact[sx], 5) << "column " << sx;
    }
    // And the centre of every block is its source pixel.
    for (int32_t sy = 0; sy < 240; sy++)
        for (int32_t sx = 0; sx < 320; sx++)
            ASSERT_EQ(out[(size_t)(sy * 1080 / 240 + 2) * 1440 + sx * 1440 / 320 + 2], picture[(size_t)sy * 320 + sx]);
}

// crt: the sharp picture with each source row's lower part darkened; the
// upper part of every row unchanged, and nothing brighter than sharp.
TEST(ScaleSharp, ScanLinesDarkenOnlyBetweenRows) {
    for (int32_t outHeight : {18, 27, 60}) {
        SCOPED_TRACE(outHeight);
        std::vector<uint32_t> picture(8 * 6, 0x00C08040);
        std::vector<uint32_t> sharp = Sharp(picture, 8, 6, 32, outHeight, false);
        std::vector<uint32_t> crt = Sharp(picture, 8, 6, 32, outHeight, true);
        for (int32_t y = 0; y < outHeight; y++) {
            int32_t light = ScanLineBrightness(y, 6, outHeight);
            // An output row wholly within the upper 7 tenths of one source
            // row keeps its light.
            int64_t top = (int64_t)y * 6, bottom = top + 6, row = top / outHeight;
            if (10 * (bottom - row * outHeight) <= 7 * outHeight) {
                EXPECT_EQ(light, 256) << "row " << y;
            }
            EXPECT_GE(light, 256 - 154);
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(Channel(crt[(size_t)y * 32], c), Channel(sharp[(size_t)y * 32], c) * light / 256.0, 1.0);
        }
        // Each source row gets a darkened line.
        for (int32_t row = 0; row < 6; row++) {
            int32_t darkest = 256;
            for (int32_t y = row * outHeight / 6; y < (row + 1) * outHeight / 6; y++) {
                int32_t light = ScanLineBrightness(y, 6, outHeight);
                darkest = light < darkest ? light : darkest;
            }
            EXPECT_LT(darkest, 200) << "source row " << row;
        }
    }
}

// Redrawing only the rows that changed gives the picture a whole redraw
// gives, and names exactly the output rows it wrote: shrinking (a seam
// between two changed rows), enlarging by a whole factor and by a fraction,
// with and without scan lines; no row changed writes nothing.
TEST(ScaleSharp, ChangedRowsMatchAWholeRedraw) {
    struct Case {
        int32_t outWidth, outHeight;
        bool scanLines;
        std::vector<int32_t> changedRows;
    } cases[] = {
        {10, 7, false, {0, 3}},     {24, 18, false, {5}},       {27, 20, true, {0, 1, 11}},
        {45, 33, true, {11}},       {45, 33, false, {}},        {33, 29, true, {2, 3, 4}},
    };
    const int32_t width = 12, height = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outWidth) + "x" + std::to_string(c.outHeight));
        std::vector<uint32_t> before = Patches(width, height), after = before;
        std::vector<uint8_t> changed(height, 0);
        for (int32_t row : c.changedRows) {
            changed[row] = 1;
            for (int32_t x = 0; x < width; x++) after[(size_t)row * width + x] ^= 0x00A05F3Cu + (uint32_t)x;
        }
        SharpScratch scratch;
        std::vector<uint32_t> out((size_t)c.outWidth * c.outHeight);
        ScaleSharp(before.data(), width * 4, width, height, out.data(), c.outWidth * 4, c.outWidth, c.outHeight,
                   c.scanLines, &scratch);
        std::vector<uint32_t> old = out;
        std::vector<RowBand> bands;
        ScaleSharpChangedRows(after.data(), width * 4, width, height, out.data(), c.outWidth * 4, c.outWidth,
                              c.outHeight, c.scanLines, changed.data(), &scratch, &bands);
        EXPECT_EQ(out, Sharp(after, width, height, c.outWidth, c.outHeight, c.scanLines, 0));
        std::vector<bool> written(c.outHeight, false);
        int32_t last = -1;
        for (const RowBand& band : bands) {
            EXPECT_GT(band.first, last) << "bands in order, apart";
            for (int32_t y = band.first; y < band.first + band.count; y++) written[y] = true;
            last = band.first + band.count;
        }
        // Written: the rows whose taps read a changed row; each may differ.
        std::vector<SharpTap> taps(c.outHeight);
        SharpTaps(height, c.outHeight, taps.data());
        for (int32_t y = 0; y < c.outHeight; y++) {
            bool reads = changed[taps[y].index] || (taps[y].weight && changed[taps[y].index + 1]);
            EXPECT_EQ(written[y], reads) << "row " << y;
            if (!reads) {
                EXPECT_TRUE(std::equal(old.begin() + (ptrdiff_t)y * c.outWidth,
                                       old.begin() + (ptrdiff_t)(y + 1) * c.outWidth,
                                       out.begin() + (ptrdiff_t)y * c.outWidth));
            }
        }
    }
}

// Each channel is rounded as stated, once across, once down and once for
// the scan line: (a * (256 - w) + b * w + 128) >> 8, then (v * light + 128)
// >> 8. Four-pixel steps and the odd pixels after them must agree.
TEST(ScaleSharp, RoundsEachChannelAsStated) {
    const int32_t width = 37, height = 23, outWidth = 150, outHeight = 101;
    std::vector<uint32_t> picture = Patches(width, height);
    for (size_t i = 0; i < picture.size(); i++) picture[i] |= (uint32_t)(i * 53 & 0xFF) << 24;
    std::vector<SharpTap> columns(outWidth), rows(outHeight);
    SharpTaps(width, outWidth, columns.data());
    SharpTaps(height, outHeight, rows.data());
    auto blend = [](uint32_t a, uint32_t b, int32_t w, int c) {
        return (Channel(a, c) * (256 - w) + Channel(b, c) * w + 128) >> 8;
    };
    for (bool scanLines : {false, true}) {
        SCOPED_TRACE(scanLines ? "crt" : "sharp");
        std::vector<uint32_t> out = Sharp(picture, width, height, outWidth, outHeight, scanLines, 1);
        for (int32_t y = 0; y < outHeight; y++) {
            int32_t light = scanLines ? ScanLineBrightness(y, height, outHeight) : 256;
            for (int32_t x = 0; x < outWidth; x++) {
                auto across = [&](int32_t row) {
                    const uint32_t* in = &picture[(size_t)row * width];
                    SharpTap t = columns[x];
                    uint32_t p = 0;
                    for (int c = 0; c < 4; c++)
                        p |= (uint32_t)(t.weight ? blend(in[t.index], in[t.index + 1], t.weight, c)
                                                 : Channel(in[t.index], c))
                             << (8 * c);
                    return p;
                };
                SharpTap t = rows[y];
                uint32_t upper = across(t.index), lower = t.weight ? across(t.index + 1) : upper;
                for (int c = 0; c < 4; c++) {
                    uint32_t v = t.weight ? blend(upper, lower, t.weight, c) : Channel(upper, c);
                    if (light != 256) v = (v * light + 128) >> 8;
                    ASSERT_EQ(Channel(out[(size_t)y * outWidth + x], c), v) << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

}  // namespace
