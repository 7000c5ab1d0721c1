/*
 * Checks that whole-factor enlargement copies each source pixel into a factor-by-factor block, for
 * 32-bit and 8-bit pixels, and for 32-bit pixels also through the streamed variant that takes a
 * row buffer. RunCase fills a padded source with a varied pattern and fills the destination with
 * the marker. It then scales and hands the result to CheckAgainstLookup, which compares every
 * output pixel with a plain division lookup. Marker words before the offset and after the end
 * catch stray writes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Base/Platform/sdl/upscale.h"

namespace {

// Pitches carry padding, filled with a marker that must survive.
constexpr uint32_t kMarker = 0xDEADBEEF;

// sourcePad and destinationPad are extra pixels per row beyond the picture; destinationOffset
// moves the destination start that many pixels into the buffer.
struct Case {
    int32_t width, height, factor, sourcePad, destinationPad, destinationOffset;
};

// Plain lookup: output (x, y) is source (x / factor, y / factor).
template <typename Pixel>
void CheckAgainstLookup(const std::vector<Pixel>& source, int32_t sourcePitch, const Pixel* out,
                        int32_t outPitch, const Case& c, Pixel marker) {
    for (int32_t y = 0; y < c.height * c.factor; y++) {
        // Rows are stepped in bytes because pitches are in bytes: for {9, 4, 2, 3, 1, 0} with
        // 32-bit pixels outPitch is (18 + 1) * 4 = 76.
        const Pixel* row = (const Pixel*)((const uint8_t*)out + (int64_t)y * outPitch);
        for (int32_t x = 0; x < c.width * c.factor; x++)
            ASSERT_EQ(row[x], source[(size_t)(y / c.factor) * (sourcePitch / sizeof(Pixel)) + x / c.factor])
                << "pixel " << x << "," << y << " factor " << c.factor;
        // Runs from the scaled width up to the pitch in pixels, so with no destination padding it
        // checks nothing.
        for (int32_t x = c.width * c.factor; x < outPitch / (int32_t)sizeof(Pixel); x++)
            ASSERT_EQ(row[x], marker) << "padding written at " << x << "," << y;
    }
}

template <typename Pixel>
void RunCase(const Case& c, bool streamed) {
    int32_t sourcePitch = (c.width + c.sourcePad) * sizeof(Pixel);
    std::vector<Pixel> source((size_t)(c.width + c.sourcePad) * c.height);
    // The multiplier gives neighbouring pixels differing values, so a pixel copied from the wrong
    // block fails; 8-bit pixels keep only the low byte.
    for (size_t i = 0; i < source.size(); i++) source[i] = (Pixel)(i * 2654435761u + 17);
    int32_t outPitch = (c.width * c.factor + c.destinationPad) * sizeof(Pixel);
    Pixel marker = (Pixel)kMarker;
    // Four extra marker pixels lie past the last row.
    std::vector<Pixel> out((size_t)c.destinationOffset + (size_t)(outPitch / sizeof(Pixel)) * c.height * c.factor + 4,
                           marker);
    Pixel* destination = out.data() + c.destinationOffset;
    if constexpr (sizeof(Pixel) == 4) {
        // Holds one enlarged row, width * factor pixels.
        std::vector<uint32_t> row((size_t)c.width * c.factor);
        if (streamed)
            ScaleUpWholeStreamed(source.data(), sourcePitch, c.width, c.height, destination, outPitch, c.factor,
                                 row.data());
        else
            ScaleUpWhole(source.data(), sourcePitch, c.width, c.height, destination, outPitch, c.factor);
    } else {
        ScaleUpWhole(source.data(), sourcePitch, c.width, c.height, destination, outPitch, c.factor);
    }
    CheckAgainstLookup(source, sourcePitch, destination, outPitch, c, marker);
    for (int32_t i = 0; i < c.destinationOffset; i++) ASSERT_EQ(out[i], marker) << "written before the start";
    for (size_t i = out.size() - 4; i < out.size(); i++) ASSERT_EQ(out[i], marker) << "written past the end";
}

// Odd widths leave a tail past the last four-pixel store; odd padding and
// offsets give rows that are not 16-byte aligned (the plain path).
const Case kCases[] = {
    {320, 6, 3, 0, 0, 0},  {7, 5, 3, 0, 0, 0}, {5, 3, 1, 2, 0, 0}, {9, 4, 2, 3, 1, 0},
    {11, 3, 4, 0, 0, 1},   {1, 1, 3, 0, 0, 0}, {1, 2, 1, 0, 0, 0}, {13, 2, 8, 1, 4, 0},
    {5, 2, 3, 0, 1, 0},
};

TEST(ScaleUpWhole, EveryPixelIsItsBlocksSource) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " x" << c.factor);
        RunCase<uint32_t>(c, false);
        RunCase<uint8_t>(c, false);
    }
}

TEST(ScaleUpWholeStreamed, SamePixelsAsThePlainLoop) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " x" << c.factor);
        RunCase<uint32_t>(c, true);
    }
}

}  // namespace
