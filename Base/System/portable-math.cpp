#include "Base/System/portable-math.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// e^r - 1 for |r| <= 0.35 by its Taylor series (terms to r^18 / 18!, below
// 2^-70 of the sum), summed in double from the smallest term: within a unit
// or two of double's last place, far finer than the float it is rounded to.
double Expm1Small(double r) {
    double sum = 0.0;
    double inverseFactorial[19];
    inverseFactorial[0] = 1.0;
    for (int n = 1; n <= 18; n++) inverseFactorial[n] = inverseFactorial[n - 1] / n;
    for (int n = 18; n >= 1; n--) sum = (sum + inverseFactorial[n]) * r;
    return sum;
}

// 2^k for -1022 <= k <= 1023, built from its bits (exact).
double PowerOfTwo(int k) {
    uint64_t bits = (uint64_t)(k + 1023) << 52;
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// e^x for 0 <= x <= 89 in double: x = k ln 2 + r with |r| <= ln 2 / 2
// (ln 2 in two parts, so k ln 2 is exact for these k), then 2^k (1 + e^r - 1).
double ExpDouble(double x) {
    const double kLn2High = 0.693147180369123816490;   // 32 significant bits
    const double kLn2Low = 1.90821492927058770002e-10;
    int k = (int)(x / 0.69314718055994530942 + 0.5);
    double r = (x - k * kLn2High) - k * kLn2Low;
    return (1.0 + Expm1Small(r)) * PowerOfTwo(k);
}

}  // namespace

float PortableCoshf(float x) {
    if (x != x) return x + x;  // NaN
    float a = x < 0 ? -x : x;
    if (a < 0x1.62e43p-2f) {  // 0.5 ln 2, rounded up
        float t = (float)Expm1Small(a);
        float w = 1.0f + t;
        if (a < 0x1p-55f) return w;
        return 1.0f + (t * t) / (w + w);
    }
    if (a < 22.0f) {
        float t = (float)ExpDouble(a);
        return 0.5f * t + 0.5f / t;
    }
    if (a <= 88.7216796875f) return 0.5f * (float)ExpDouble(a);
    // Up to the last float below infinity: e^(|x|/2) squared, halved first.
    if (a <= 0x1.65a9f8p+6f) {  // about 89.416
        float w = (float)ExpDouble(0.5f * a);
        float t = 0.5f * w;
        return t * w;
    }
    return std::numeric_limits<float>::infinity();
}
