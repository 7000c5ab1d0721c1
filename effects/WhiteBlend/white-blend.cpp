#include "effects/WhiteBlend/white-blend.h"

void WhiteBlend::Advance(double) {
    if (level <= 0x020202) level = 0x020202;
    level -= 0x020202;
}

void WhiteBlend::Draw(uint32_t* pixels, int32_t) {
    uint32_t add = (uint32_t)level;
    if (add == 0) return;  // adding 0 changes nothing
    const int32_t count = kScreenWidth * kScreenHeight;
    for (int32_t k = 0; k < count; k++) {
        uint32_t p = pixels[k];
        uint32_t out = 0;
        // Four bytes, each saturated separately.
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t sum = ((p >> shift) & 0xFF) + ((add >> shift) & 0xFF);
            out |= (sum > 255 ? 255u : sum) << shift;
        }
        pixels[k] = out;
    }
}
