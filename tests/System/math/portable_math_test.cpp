#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Base/System/portable-math.h"

namespace {

// Phases the show's water objects take, with the values the native build
// has always computed for them (glibc's coshf). ±0.547 is where musl's
// coshf gives one float step more.
TEST(PortableMath, CoshfGivesTheShowsWaterPhasesBitForBit) {
    struct Case {
        float x, cosh;
    } cases[] = {
        {0.0f, 1.0f},
        {0x1.58eddep-3f, 0x1.03a3b4p+0f},   // below 0.5 ln 2: from e^x - 1
        {0x1.60dae2p-2f, 0x1.0f597cp+0f},   // just below 0.5 ln 2
        {-0x1.a62b5ep-2f, 0x1.1610eep+0f},  // just above: from e^x
        {0x1.181930p-1f, 0x1.2745ecp+0f},
        {-0x1.181930p-1f, 0x1.2745ecp+0f},
        {0x1.ff663ap-1f, 0x1.8aad0cp+0f},
    };
    for (const Case& c : cases) EXPECT_EQ(PortableCoshf(c.x), c.cosh) << c.x;
}

// Against double cosh rounded to float: within one float step everywhere it
// is finite, and symmetric.
TEST(PortableMath, CoshfIsWithinAFloatStepOfDoubleCosh) {
    for (float x = -88.5f; x <= 88.5f; x += 0.0137f) {
        double reference = std::cosh((double)x);
        float nearest = (float)reference;
        float step = std::nextafter(nearest, std::numeric_limits<float>::infinity()) - nearest;
        float got = PortableCoshf(x);
        ASSERT_LE(std::fabs(got - reference), step) << x;
        ASSERT_EQ(got, PortableCoshf(-x)) << x;
    }
}

TEST(PortableMath, CoshfAtTheEdges) {
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(PortableCoshf(1e-30f), 1.0f);
    EXPECT_TRUE(std::isfinite(PortableCoshf(89.4f)));
    EXPECT_EQ(PortableCoshf(89.5f), infinity);
    EXPECT_EQ(PortableCoshf(-infinity), infinity);
    EXPECT_TRUE(std::isnan(PortableCoshf(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
