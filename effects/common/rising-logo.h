// What PlasmaBlender and PlasmaExploder share: the logo they show, the level
// that rises with the script clock and decides which logo pixels take part,
// and the logo's clip to the screen.
#pragma once

#include <cstdint>

constexpr const char* kRisingLogoName = "intro\\velmorlow.tga";

// The level at script time `time`: (time - start) * factor rounded to the
// nearest integer; a result above 255 read as unsigned (so also a negative
// one, a NaN or one past the 32-bit range) gives 255. The start time is shared
// by every instance of one effect: 0 means unset, and the first call that
// finds it 0 sets it to `time`.
int32_t RisingLevel(double* startTime, double time, float factor);

// The logo's rows and columns (logo coordinates, end exclusive) that lie on
// the 320 x 240 screen when its top-left pixel is at (x, y). Empty ranges when
// nothing does.
struct LogoClip {
    int32_t firstRow, endRow;
    int32_t firstColumn, endColumn;
};
LogoClip ClipLogo(int32_t x, int32_t y, int32_t width, int32_t height);
