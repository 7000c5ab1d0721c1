// The FlatEngine's small single-precision vector and matrix types, shared with
// the dot and line effects.
//
// Matrices are row-major: element (row r, column c) of a Matrix4 is m[4r + c],
// of a Matrix3 m[3r + c]. Vectors are columns multiplied on the right
// (v' = M v), so the product A B applies B first. An affine Matrix4 keeps its
// translation in the last column (m[3], m[7], m[11]) and (0, 0, 0, 1) in the
// bottom row. Angles are in radians. Nothing here allocates or fails.
#pragma once

#include <cstdint>

struct Vector3 {
    float x, y, z;
};

struct Vector4 {
    float x, y, z, w;  // points carry w = 1
};

struct Matrix3 {
    float m[9];
};

struct Matrix4 {
    float m[16];
};

void SetIdentity(Matrix4& out);
// out = a b. out may be a or b: all sixteen sums are formed before storing.
void Multiply(const Matrix4& a, const Matrix4& b, Matrix4& out);
// out = m v, all four rows (w is transformed too; nothing divides by it).
void Transform(const Matrix4& m, const Vector4& v, Vector4& out);
void Transform(const Matrix3& m, const Vector3& v, Vector3& out);
void Transpose(const Matrix4& m, Matrix4& out);

// Rz(az) Ry(ay) Rx(ax) (x turns first) with the translation in the last column.
void FromAngles(Matrix4& out, float ax, float ay, float az, float tx, float ty, float tz);
// Ry(ay) Rx(ax) Rz(az) (z turns first): a different order from the 4x4 form.
void FromAngles(Matrix3& out, float ax, float ay, float az);

// The transform stack of one drawing pass: slot 0 holds the identity, the
// current transform is the slot at the current level. It lives on the caller's
// stack and never allocates, so a hierarchy may be at most kMaxDepth levels
// deep; Push reports false (and changes nothing) when it is full.
struct MatrixStack {
    static constexpr int32_t kSlots = 15;
    static constexpr int32_t kMaxDepth = kSlots - 1;

    int32_t level;
    Matrix4 slot[kSlots];

    void Reset();
    // slot[level + 1] = slot[level] m, then level + 1.
    bool Push(const Matrix4& m);
    void Pop() { level--; }  // the slot's contents stay
    const Matrix4& Top() const { return slot[level]; }
};
