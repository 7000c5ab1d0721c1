// Rounding floating-point results to the integers that place pixels and set
// levels.
#pragma once

#include <cmath>
#include <cstdint>

// v rounded to the nearest integer, ties to even. A NaN, or a result outside
// the 32-bit range, gives INT32_MIN, the value the processor's own conversion
// gives for them: a position that far off draws nothing, and a level read as
// an unsigned number lies past every limit.
inline int32_t RoundToInt32(double v) {
    double r = nearbyint(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
    return (int32_t)r;
}
