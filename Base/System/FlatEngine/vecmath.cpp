/*
 * Provides single-precision matrix helpers and the fixed-depth transform stack. Products and
 * transposes are built in a local buffer before storing, so the output may share storage with an
 * input. MatrixStack multiplies each pushed matrix onto the current top, so the child's transform
 * applies to vectors before the parent's.
 */
#include "Base/System/FlatEngine/vecmath.h"

#include <cmath>

void SetIdentity(Matrix4& out) {
    // Indices 0, 5, 10 and 15 are the diagonal of a four-wide row-major array, and i % 5 == 0
    // selects exactly those.
    for (int i = 0; i < 16; i++) out.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Multiply(const Matrix4& a, const Matrix4& b, Matrix4& out) {
    float sum[16];
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            sum[4 * r + c] = a.m[4 * r + 0] * b.m[0 + c] + a.m[4 * r + 1] * b.m[4 + c] +
                             a.m[4 * r + 2] * b.m[8 + c] + a.m[4 * r + 3] * b.m[12 + c];
    for (int i = 0; i < 16; i++) out.m[i] = sum[i];
}

void Transform(const Matrix4& m, const Vector4& v, Vector4& out) {
    float x = m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z + m.m[3] * v.w;
    float y = m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z + m.m[7] * v.w;
    float z = m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z + m.m[11] * v.w;
    float w = m.m[12] * v.x + m.m[13] * v.y + m.m[14] * v.z + m.m[15] * v.w;
    out = {x, y, z, w};
}

void Transform(const Matrix3& m, const Vector3& v, Vector3& out) {
    float x = m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z;
    float y = m.m[3] * v.x + m.m[4] * v.y + m.m[5] * v.z;
    float z = m.m[6] * v.x + m.m[7] * v.y + m.m[8] * v.z;
    out = {x, y, z};
}

void Transpose(const Matrix4& m, Matrix4& out) {
    Matrix4 t;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) t.m[4 * r + c] = m.m[4 * c + r];
    out = t;
}

void FromAngles(Matrix4& out, float ax, float ay, float az, float tx, float ty, float tz) {
    float sx = std::sin(ax), cx = std::cos(ax);
    float sy = std::sin(ay), cy = std::cos(ay);
    float sz = std::sin(az), cz = std::cos(az);
    float* m = out.m;
    // With ax = ay = 0 and az = pi/2, this gives m[0] = 0, m[1] = -1 and m[4] = 1, so Transform
    // turns (1, 0, 0, 1) into (tx, 1 + ty, tz, 1).
    m[0] = cy * cz;
    m[1] = sx * sy * cz - cx * sz;
    m[2] = cx * sy * cz + sx * sz;
    m[3] = tx;
    m[4] = cy * sz;
    m[5] = sx * sy * sz + cx * cz;
    m[6] = cx * sy * sz - sx * cz;
    m[7] = ty;
    m[8] = -sy;
    m[9] = sx * cy;
    m[10] = cx * cy;
    m[11] = tz;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void FromAngles(Matrix3& out, float ax, float ay, float az) {
    float sx = std::sin(ax), cx = std::cos(ax);
    float sy = std::sin(ay), cy = std::cos(ay);
    float sz = std::sin(az), cz = std::cos(az);
    float* m = out.m;
    m[0] = sx * sy * sz + cy * cz;
    m[1] = sx * sy * cz - cy * sz;
    m[2] = cx * sy;
    m[3] = cx * sz;
    m[4] = cx * cz;
    m[5] = -sx;
    m[6] = sx * cy * sz - sy * cz;
    m[7] = sy * sz + sx * cy * cz;
    m[8] = cx * cy;
}

// level and the slots start with no set values, so Reset must run before Push or Top.
void MatrixStack::Reset() {
    level = 0;
    SetIdentity(slot[0]);
}

bool MatrixStack::Push(const Matrix4& m) {
    // This check keeps level + 1 at most kSlots - 1 = 14, the last slot; at that depth Push leaves
    // the top unchanged.
    if (level >= kMaxDepth) return false;
    Multiply(slot[level], m, slot[level + 1]);
    level++;
    return true;
}
