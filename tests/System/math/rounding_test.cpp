#include <gtest/gtest.h>

#include <cmath>

#include "Base/System/rounding.h"

namespace {

// The dot effects place pixels with RoundSmallToInt32 where they used lrint:
// it must give lrint's integer for every value they can pass, ties to even
// included, and on both sides of zero.
TEST(Rounding, RoundSmallToInt32GivesLrintsInteger) {
    const double cases[] = {0.0,  -0.0, 0.5,     1.5,      2.5,          -0.5,       -1.5,
                            -2.5, 0.49999999999999994, 319.5, 239.49999, -1023.75, 1e9 + 0.5,
                            -2147483648.0, 2147483647.0};
    for (double v : cases) EXPECT_EQ(RoundSmallToInt32(v), (int32_t)lrint(v)) << v;

    // A sweep over the screen's range in steps that hit every quarter.
    for (double v = -1100.0; v <= 1100.0; v += 0.125) ASSERT_EQ(RoundSmallToInt32(v), (int32_t)lrint(v)) << v;
    // Floats as ParticleStorm keeps its positions.
    for (float f = -2.0f; f < 330.0f; f += 0.0625f) ASSERT_EQ(RoundSmallToInt32(f), (int32_t)lrintf(f)) << f;
}

}  // namespace
