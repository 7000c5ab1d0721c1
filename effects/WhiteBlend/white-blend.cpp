#include "effects/WhiteBlend/white-blend.h"

#include "Base/System/FlatEngine/spanfill.h"

void WhiteBlend::Advance(double) {
    if (level <= 0x020202) level = 0x020202;
    level -= 0x020202;
}

void WhiteBlend::Draw(uint32_t* pixels, int32_t) {
    uint32_t add = (uint32_t)level;
    if (add == 0) return;  // adding 0 changes nothing
    // Every byte of the 320 x 240 pixels, each saturating at 255.
    FillSpanAdd(pixels, kScreenWidth * kScreenHeight, add);
}
