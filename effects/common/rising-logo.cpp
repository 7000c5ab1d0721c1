/*
 * Gives the rising level from a start time fixed on first use, and clips a logo to the screen one
 * axis at a time.
 */
#include "effects/common/rising-logo.h"

#include "Base/System/effect.h"
#include "Base/System/rounding.h"

int32_t RisingLevel(double* startTime, double time, float factor) {
    if (*startTime == 0) *startTime = time;
    uint32_t level = (uint32_t)RoundToInt32((time - *startTime) * factor);
    return level > 255 ? 255 : (int32_t)level;
}

LogoClip ClipLogo(int32_t x, int32_t y, int32_t width, int32_t height) {
    // 64-bit: a position from the script may lie anywhere.
    auto clip = [](int64_t at, int64_t size, int64_t screen, int32_t* first, int32_t* end) {
        int64_t a = at < 0 ? -at : 0;
        int64_t b = at + size > screen ? screen - at : size;
        // A logo wholly off one side leaves b below a: at -50 with size 40, a is 50 and b is 40,
        // so both reset to an empty 0..0.
        if (b < a) b = a = 0;
        *first = (int32_t)a;
        *end = (int32_t)b;
    };
    LogoClip c;
    clip(y, height, kScreenHeight, &c.firstRow, &c.endRow);
    clip(x, width, kScreenWidth, &c.firstColumn, &c.endColumn);
    return c;
}
