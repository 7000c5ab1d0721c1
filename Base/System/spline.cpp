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

// Each component blended on its own, x first.
Point2 BlendPoints(const HermiteWeights& w, const Point2& p0, const Point2& t0, const Point2& p1, const Point2& t1) {
    return {Blend(w, p0.x, t0.x, p1.x, t1.x), Blend(w, p0.y, t0.y, p1.y, t1.y)};
}

Point3 BlendPoints(const HermiteWeights& w, const Point3& p0, const Point3& t0, const Point3& p1, const Point3& t1) {
    return {Blend(w, p0.x, t0.x, p1.x, t1.x), Blend(w, p0.y, t0.y, p1.y, t1.y), Blend(w, p0.z, t0.z, p1.z, t1.z)};
}

}  // namespace

template <class Point>
HermiteSpline<Point>::HermiteSpline(int32_t keyCount) : keyCount(keyCount < 0 ? 0 : keyCount) {
    keys = new Key[this->keyCount];
    memset(keys, 0, sizeof(Key) * this->keyCount);
}

template <class Point>
Point HermiteSpline<Point>::Evaluate(float t) const {
    if (keyCount == 0) return Point{};
    int32_t k;
    float u;
    if (!Locate(t, keyCount, &k, &u)) return keys[k].point;
    const Key& a = keys[k];
    const Key& b = keys[k + 1];
    return BlendPoints(Weights(u), a.point, a.tangent, b.point, b.tangent);
}

template class HermiteSpline<Point2>;
template class HermiteSpline<Point3>;
