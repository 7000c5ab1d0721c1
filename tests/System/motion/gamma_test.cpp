/*
 * Tests a 4096-entry GammaTable: Lookup maps inputs from 0 to 255 onto outputs from 0 to 255 along
 * a curve that rises steeply at the dark end, clamping inputs below 0 and above 255.
 */
#include <gtest/gtest.h>

#include "Base/System/gamma.h"

namespace {

TEST(Gamma, LookupFollowsTheCurve) {
    GammaTable table(4096);
    EXPECT_EQ(table.Entry(1), 9);  // steep at the dark end
    struct Case {
        float x;
        int32_t expected;
    } cases[] = {{0, 0}, {0.5f, 21}, {1, 28}, {84, 163}, {128, 193}, {255, 255}};
    for (const Case& c : cases) EXPECT_EQ(table.Lookup(c.x), c.expected) << c.x;
    EXPECT_EQ(gGammaTable.Lookup(84), 163);  // the program's own table
}

TEST(Gamma, InputsOutsideTheTableAreClamped) {
    GammaTable table(4096);
    EXPECT_EQ(table.Lookup(300), table.Entry(4095));
    EXPECT_EQ(table.Lookup(1e30f), table.Entry(4095));
    EXPECT_EQ(table.Lookup(-3), 0);
}

}  // namespace
