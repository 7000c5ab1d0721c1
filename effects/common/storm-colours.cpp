/*
 * Builds a three-key colour spline, with channels scaled from 0..255 to 0..1, and samples it into
 * a packed colour table.
 */
#include "effects/common/storm-colours.h"

#include "Base/System/spline.h"

uint32_t* MakeStormColourTable(int32_t entryCount) {
    Spline3D spline(3);  // tangents stay zero
    Spline3D::Key* keys = spline.Keys();
    keys[0].point = {0 / 255.0f, 180 / 255.0f, 255 / 255.0f};
    keys[1].point = {147 / 255.0f, 218 / 255.0f, 247 / 255.0f};
    keys[2].point = {27 / 255.0f, 113 / 255.0f, 149 / 255.0f};
    return MakeColourTable(spline, entryCount);
}
