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

// v rounded to the nearest integer, ties to even, as lrint gives it, for
// |v| < 2^31 only (the caller has checked). Adding 1.5 * 2^52 leaves no bits
// for the fraction, so the sum is v rounded; taking it away again is exact.
// Plain arithmetic, not a library call: a loop over dots stays inline.
inline int32_t RoundSmallToInt32(double v) {
    const double kShift = 6755399441055744.0;
    return (int32_t)((v + kShift) - kShift);
}
