// Cubic Hermite splines over keys of two or three components, and the colour
// table sampled from a colour spline.
//
// The key of index k belongs to parameter value k. The key array comes from
// the process heap and is owned by the spline; the caller fills it through
// Keys() after construction.
#pragma once

#include <cstdint>

#include "Base/System/point.h"

class Spline2D {
public:
    struct Key {
        Point2 point;
        Point2 tangent;
    };

    explicit Spline2D(int32_t keyCount);  // keys zeroed
    ~Spline2D();
    Spline2D(const Spline2D&) = delete;
    Spline2D& operator=(const Spline2D&) = delete;

    Key* Keys() { return keys; }
    int32_t KeyCount() const { return keyCount; }

    // The point at parameter t. Past the last key: the last key's point.
    // A negative t (or NaN) gives key 0's point; a spline without keys gives
    // (0, 0).
    Point2 Evaluate(float t) const;

private:
    Key* keys;
    int32_t keyCount;
};

class Spline3D {
public:
    struct Key {
        Point3 point;
        Point3 tangent;
    };

    explicit Spline3D(int32_t keyCount);  // keys zeroed
    ~Spline3D();
    Spline3D(const Spline3D&) = delete;
    Spline3D& operator=(const Spline3D&) = delete;

    Key* Keys() { return keys; }
    const Key* Keys() const { return keys; }
    int32_t KeyCount() const { return keyCount; }

    // As Spline2D::Evaluate, with three components.
    Point3 Evaluate(float t) const;

private:
    Key* keys;
    int32_t keyCount;
};

// Samples a colour spline (x, y, z = red, green, blue in 0..1) into entryCount
// packed colours 0x00RRGGBB, from key 0 up to just before the last key in
// equal float steps of (keys - 1) / entryCount. The array comes from the
// memory manager and belongs to the caller, who releases it with MEM_FREE.
uint32_t* MakeColourTable(const Spline3D& spline, int32_t entryCount);
