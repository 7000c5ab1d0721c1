/*
 * Fills the table once at construction from the black level and gamma; Lookup then maps a channel
 * value to an entry by scaling and rounding, clamping negative, NaN or too-large values to the end
 * entries.
 */
#include "Base/System/gamma.h"

#include <cmath>

#include "Base/System/memory.h"
#include "Base/System/utils.h"

GammaTable::GammaTable(int32_t entryCount) : entryCount(entryCount) {
    // The upper bound keeps the byte count entryCount * 4 within int32_t.
    if (entryCount < 1 || entryCount > INT32_MAX / 4)
        FatalError("GammaTable: %d entries are not possible", entryCount);
    entries = static_cast<int32_t*>(MEM_ALLOC(entryCount * 4));
    entries[0] = 0;
    double exponent = 1.0 / gamma;
    for (int32_t i = 1; i < entryCount; i++) {
        double level = pow((double)i / entryCount, exponent);
        entries[i] = (int32_t)nearbyint(blackLevel + level * (255.0 - blackLevel));
    }
}

GammaTable::~GammaTable() { MEM_FREE(entries); }

int32_t GammaTable::Lookup(float x) const {
    // The scale is an integer division: with 4096 entries it is 16, so x = 10.3 gives round(164.8)
    // = entry 165.
    double index = nearbyint((double)(entryCount / 256) * x);
    if (!(index >= 0)) return entries[0];  // negative or NaN
    if (index >= entryCount) return entries[entryCount - 1];
    return entries[(int32_t)index];
}
