/*
 * Tests the FlatEngine vector maths. FromAngles lays out its matrices row by row, with the offset
 * in the last column, and its Matrix4 and Matrix3 forms apply the three axis turns in different
 * orders. Transform uses the whole bottom row. Multiply and Transpose give the same result when
 * the output is also an input. Each MatrixStack push multiplies onto the right of its top, up to a
 * fixed depth. A reference built in double from elementary rotations checks the angle forms
 * independently.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Base/System/FlatEngine/vecmath.h"

namespace {

constexpr float kHalfPi = 1.5707963267948966f;

void ExpectNear(const Vector4& v, float x, float y, float z, float w) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
    EXPECT_NEAR(v.w, w, 1e-6f);
}

TEST(VecMath, FromAnglesWithoutTurnIsATranslation) {
    Matrix4 m;
    FromAngles(m, 0, 0, 0, 1, 2, 3);
    // The offsets 1, 2, 3 sit at indices 3, 7 and 11, so m[4 * r + c] is row r, column c, and the
    // offset is the last column.
    const float expected[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(m.m[i], expected[i]) << i;
}

// Each case is a quarter turn by the right-hand rule: about x, +y goes to +z; about y, +z goes to
// +x; about z, +x goes to +y.
TEST(VecMath, QuarterTurnsAboutEachAxis) {
    struct Case {
        float ax, ay, az;
        Vector4 in;
        Vector4 out;
    } cases[] = {
        {kHalfPi, 0, 0, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {0, kHalfPi, 0, {0, 0, 1, 1}, {1, 0, 0, 1}},
        {0, 0, kHalfPi, {1, 0, 0, 1}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        FromAngles(m, c.ax, c.ay, c.az, 0, 0, 0);
        Vector4 out;
        Transform(m, c.in, out);
        ExpectNear(out, c.out.x, c.out.y, c.out.z, c.out.w);
    }
}

// Independent reference: the elementary rotations multiplied in double.
void Rotation(char axis, double a, double r[3][3]) {
    double s = std::sin(a), c = std::cos(a);
    double x[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    double y[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    double z[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    // Any axis character other than 'x' or 'y' selects the z rotation.
    double (*src)[3] = axis == 'x' ? x : axis == 'y' ? y : z;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r[i][j] = src[i][j];
}

void Product(const double a[3][3], const double b[3][3], double out[3][3]) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            out[i][j] = 0;
            for (int k = 0; k < 3; k++) out[i][j] += a[i][k] * b[k][j];
        }
}

TEST(VecMath, TheTwoFormsFollowTheirOwnRotationOrders) {
    const double ax = 0.3, ay = -1.1, az = 2.0;
    double rx[3][3], ry[3][3], rz[3][3], t[3][3], zyx[3][3], yxz[3][3];
    Rotation('x', ax, rx);
    Rotation('y', ay, ry);
    Rotation('z', az, rz);
    // t = Ry Rx, and then zyx = Rz t, so Rx acts first on a column vector.
    Product(ry, rx, t);
    Product(rz, t, zyx);  // Rz Ry Rx
    Product(rx, rz, t);
    Product(ry, t, yxz);  // Ry Rx Rz

    Matrix4 m4;
    Matrix3 m3;
    FromAngles(m4, (float)ax, (float)ay, (float)az, 0, 0, 0);
    FromAngles(m3, (float)ax, (float)ay, (float)az);
    // With these angles the two orders must give different matrices, or the test could not tell
    // them apart.
    bool differ = false;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            EXPECT_NEAR(m4.m[4 * r + c], zyx[r][c], 1e-6) << r << "," << c;
            EXPECT_NEAR(m3.m[3 * r + c], yxz[r][c], 1e-6) << r << "," << c;
            differ |= std::fabs(m4.m[4 * r + c] - m3.m[3 * r + c]) > 1e-3;
        }
    EXPECT_TRUE(differ);
}

TEST(VecMath, TransformCarriesW) {
    Matrix4 m;
    SetIdentity(m);
    m.m[12] = 2.0f;  // bottom row (2, 0, 0, 1)
    Vector4 out;
    Transform(m, Vector4{3, 0, 0, 1}, out);
    // The upper rows are identity, so x stays 3; w = 2 * 3 + 1 * 1 = 7.
    ExpectNear(out, 3, 0, 0, 7);
}

TEST(VecMath, MultiplyAndTransposeMayWriteOverTheirInput) {
    Matrix4 a, b, product, inPlace;
    FromAngles(a, 0.5f, 0.2f, -0.7f, 1, 2, 3);
    FromAngles(b, -0.1f, 0.9f, 0.3f, 4, 5, 6);
    Multiply(a, b, product);
    inPlace = a;
    Multiply(inPlace, b, inPlace);
    for (int i = 0; i < 16; i++) EXPECT_EQ(inPlace.m[i], product.m[i]);

    Matrix4 t = a;
    Transpose(t, t);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_EQ(t.m[4 * r + c], a.m[4 * c + r]);
}

TEST(VecMath, StackPushesOnTheRightAndPopsBack) {
    Matrix4 a, b, ab;
    FromAngles(a, 0.5f, 0, 0, 1, 0, 0);
    FromAngles(b, 0, 0.5f, 0, 0, 2, 0);
    Multiply(a, b, ab);
    MatrixStack stack;
    stack.Reset();
    ASSERT_TRUE(stack.Push(a));
    ASSERT_TRUE(stack.Push(b));
    // Pushing a and then b leaves a * b on top, the same as Multiply(a, b).
    for (int i = 0; i < 16; i++) EXPECT_EQ(stack.Top().m[i], ab.m[i]);
    stack.Pop();
    for (int i = 0; i < 16; i++) EXPECT_EQ(stack.Top().m[i], a.m[i]);

    // Fourteen levels fit; the fifteenth is refused and changes nothing.
    stack.Reset();
    for (int i = 0; i < MatrixStack::kMaxDepth; i++) ASSERT_TRUE(stack.Push(a));
    EXPECT_FALSE(stack.Push(b));
    // The refused push leaves the level at the limit.
    EXPECT_EQ(stack.level, MatrixStack::kMaxDepth);
}

}  // namespace
