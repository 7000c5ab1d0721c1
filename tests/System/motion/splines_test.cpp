#include <gtest/gtest.h>

#include "Base/System/spline.h"
#include "Base/System/utils.h"

namespace {

// The colour keys the particle effects use: azure, pale blue, dark teal,
// tangents zero.
void FillColourKeys(Spline3D& spline) {
    Spline3D::Key* keys = spline.Keys();
    keys[0].point = {0 / 255.0f, 180 / 255.0f, 255 / 255.0f};
    keys[1].point = {147 / 255.0f, 218 / 255.0f, 247 / 255.0f};
    keys[2].point = {27 / 255.0f, 113 / 255.0f, 149 / 255.0f};
}

TEST(Splines, EvaluateOnKeysBetweenThemAndOutside) {
    Spline2D spline(3);
    EXPECT_EQ(spline.KeyCount(), 3);
    Spline2D::Key* keys = spline.Keys();
    keys[0] = {{0, 10}, {4, 0}};
    keys[1] = {{2, 20}, {0, 8}};
    keys[2] = {{6, 30}, {0, 0}};

    Point2 p = spline.Evaluate(1.0f);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 20);
    p = spline.Evaluate(2.5f);  // past the end: the last key
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 30);
    p = spline.Evaluate(-1.0f);  // before the start: the first key
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 10);

    // Halfway: h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125.
    p = spline.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(p.x, 0.5f * 0 + 0.125f * 4 + 0.5f * 2 - 0.125f * 0);
    EXPECT_FLOAT_EQ(p.y, 0.5f * 10 + 0.125f * 0 + 0.5f * 20 - 0.125f * 8);
}

TEST(Splines, ThreeComponentsBlendEachAlone) {
    Spline3D spline(2);
    spline.Keys()[0] = {{0, 1, 2}, {0, 0, 0}};
    spline.Keys()[1] = {{4, 1, -2}, {0, 0, 0}};
    Point3 p = spline.Evaluate(0.25f);
    // h01 at u = 1/4: 3/16 - 2/64 = 0.15625.
    EXPECT_FLOAT_EQ(p.x, 4 * 0.15625f);
    EXPECT_FLOAT_EQ(p.y, 1);
    EXPECT_FLOAT_EQ(p.z, 2 - 4 * 0.15625f);
}

TEST(Splines, ColourTableSpansTheKeys) {
    Spline3D spline(3);
    FillColourKeys(spline);
    uint32_t* table = MakeColourTable(spline, 256);
    EXPECT_EQ(table[0], 0x00B4FFu);    // key 0
    EXPECT_EQ(table[128], 0x93DAF7u);  // key 1: the float steps of 2/256 land on it exactly
    // The last entry lies just before key 2.
    uint32_t last = table[255];
    EXPECT_NEAR((int)(last >> 16), 27, 2);
    EXPECT_NEAR((int)(last >> 8 & 0xFF), 113, 2);
    EXPECT_NEAR((int)(last & 0xFF), 149, 2);
    MEM_FREE(table);
}

TEST(Splines, ColourTableClampsComponents) {
    Spline3D spline(2);
    spline.Keys()[0].point = {1.5f, -0.5f, 0.5f};  // 0.5 * 255 = 127.5 rounds to even
    spline.Keys()[1].point = {1.5f, -0.5f, 0.5f};
    uint32_t* table = MakeColourTable(spline, 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(table[i], 0xFF0080u) << i;
    MEM_FREE(table);
}

}  // namespace
