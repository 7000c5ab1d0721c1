// MakeColourTable (declared in spline.h) lives apart from the splines, so that
// the splines stay free of the memory manager and the messages: the scene
// builder evaluates QorvLogo's camera path with them.
#include <cmath>
#include <cstdint>

#include "Base/System/memory.h"
#include "Base/System/spline.h"
#include "Base/System/utils.h"

namespace {
// A colour component in 0..1 to 0..255, clamped, rounded half to even. The
// product of a float and 255 is exact in double.
uint32_t Channel(float value) {
    if (!(value >= 0)) value = 0;  // NaN too
    if (value > 1) value = 1;
    return (uint32_t)nearbyint((double)value * 255.0);
}
}  // namespace

uint32_t* MakeColourTable(const Spline3D& spline, int32_t entryCount) {
    if (entryCount < 0) entryCount = 0;
    if (entryCount > INT32_MAX / 4) FatalError("MakeColourTable: %d entries are too many", entryCount);
    uint32_t* table = static_cast<uint32_t*>(MEM_ALLOC((int64_t)entryCount * 4));
    float step = entryCount > 0 ? (float)(spline.KeyCount() - 1) / (float)entryCount : 0;
    float t = 0;
    for (int32_t i = 0; i < entryCount; i++) {
        Point3 c = spline.Evaluate(t);
        table[i] = Channel(c.x) << 16 | Channel(c.y) << 8 | Channel(c.z);
        t += step;
    }
    return table;
}
