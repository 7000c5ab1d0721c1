// Cubic Hermite splines over keys of two or three components, and the colour
// table sampled from a colour spline.
//
// The key of index k belongs to parameter value k. The key array comes from
// the process heap and is owned by the spline; the caller fills it through
// Keys() after construction.
#pragma once

#include <cstdint>

#include "Base/System/point.h"

// The spline over keys of one point type (Point2 or Point3): Spline2D and
// Spline3D below.
template <class Point>
class HermiteSpline {
public:
    struct Key {
        Point point;
        Point tangent;
    };

    explicit HermiteSpline(int32_t keyCount);  // keys zeroed
    ~HermiteSpline() { delete[] keys; }
    HermiteSpline(const HermiteSpline&) = delete;
    HermiteSpline& operator=(const HermiteSpline&) = delete;

    Key* Keys() { return keys; }
    const Key* Keys() const { return keys; }
    int32_t KeyCount() const { return keyCount; }

    // The point at parameter t. Past the last key: the last key's point.
    // A negative t (or NaN) gives key 0's point; a spline without keys gives
    // the point at the origin.
    Point Evaluate(float t) const;

private:
    Key* keys;
    int32_t keyCount;
};

using Spline2D = HermiteSpline<Point2>;
using Spline3D = HermiteSpline<Point3>;

// Samples a colour spline (x, y, z = red, green, blue in 0..1) into entryCount
// packed colours 0x00RRGGBB, from key 0 up to just before the last key in
// equal float steps of (keys - 1) / entryCount. The array comes from the
// memory manager and belongs to the caller, who releases it with MEM_FREE.
uint32_t* MakeColourTable(const Spline3D& spline, int32_t entryCount);
