#include "Base/System/spline.h"

#include <cmath>
#include <cstring>

namespace {

// The four Hermite weights for the fraction u in (0, 1), each rounded to a
// float: the blend is h00 * P0 + h10 * T0 + h01 * P1 + h11 * T1.
struct HermiteWeights {
    float h00, h10, h01, h11;
};

HermiteWeights Weights(float u) {
    long double u2 = (long double)u * u;
    long double u3 = u2 * u;
    HermiteWeights w;
    w.h00 = (float)(2 * u3 - 3 * u2 + 1);
    w.h10 = (float)(u3 - 2 * u2 + u);
    w.h01 = (float)(3 * u2 - 2 * u3);
    w.h11 = (float)(u3 - u2);
    return w;
}

// One component: the products summed in extended precision, tangent-out term
// first (h11, h10, h01, h00), then stored as a float.
float Blend(const HermiteWeights& w, float p0, float t0, float p1, float t1) {
    long double sum = (long double)w.h11 * t1;
    sum += (long double)w.h10 * t0;
    sum += (long double)w.h01 * p1;
    sum += (long double)w.h00 * p0;
    return (float)sum;
}

// Where t falls: the key index k and the fraction u. Returns false when t
// lands exactly on a key (or outside the keys), whose point is the answer.
bool Locate(float t, int32_t keyCount, int32_t* k, float* u) {
    if (!(t >= 0)) {  // negative or NaN: clamp to the first key
        *k = 0;
        return false;
    }
    if (t > (float)(keyCount - 1)) {
        *k = keyCount - 1;
        return false;
    }
    float whole = floorf(t);
    *k = (int32_t)whole;
    *u = t - whole;
    return *u != 0;
}

}  // namespace

Spline2D::Spline2D(int32_t keyCount) : keyCount(keyCount < 0 ? 0 : keyCount) {
    keys = new Key[this->keyCount];
    memset(keys, 0, sizeof(Key) * this->keyCount);
}

Spline2D::~Spline2D() { delete[] keys; }

Point2 Spline2D::Evaluate(float t) const {
    if (keyCount == 0) return {0, 0};
    int32_t k;
    float u;
    if (!Locate(t, keyCount, &k, &u)) return keys[k].point;
    const Key& a = keys[k];
    const Key& b = keys[k + 1];
    HermiteWeights w = Weights(u);
    return {Blend(w, a.point.x, a.tangent.x, b.point.x, b.tangent.x),
            Blend(w, a.point.y, a.tangent.y, b.point.y, b.tangent.y)};
}

Spline3D::Spline3D(int32_t keyCount) : keyCount(keyCount < 0 ? 0 : keyCount) {
    keys = new Key[this->keyCount];
    memset(keys, 0, sizeof(Key) * this->keyCount);
}

Spline3D::~Spline3D() { delete[] keys; }

Point3 Spline3D::Evaluate(float t) const {
    if (keyCount == 0) return {0, 0, 0};
    int32_t k;
    float u;
    if (!Locate(t, keyCount, &k, &u)) return keys[k].point;
    const Key& a = keys[k];
    const Key& b = keys[k + 1];
    HermiteWeights w = Weights(u);
    return {Blend(w, a.point.x, a.tangent.x, b.point.x, b.tangent.x),
            Blend(w, a.point.y, a.tangent.y, b.point.y, b.tangent.y),
            Blend(w, a.point.z, a.tangent.z, b.point.z, b.tangent.z)};
}
