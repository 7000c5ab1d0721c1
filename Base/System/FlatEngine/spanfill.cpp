#include "Base/System/FlatEngine/spanfill.h"

void FillSpanCopy(uint32_t* p, int32_t count, uint32_t c) {
    for (int32_t i = 0; i < count; i++) p[i] = c;
}

void FillSpanAdd(uint32_t* p, int32_t count, uint32_t c) {
    for (int32_t i = 0; i < count; i++) p[i] = AddSaturated(p[i], c);
}

void FillSpanSubtract(uint32_t* p, int32_t count, uint32_t c) {
    for (int32_t i = 0; i < count; i++) p[i] = SubtractSaturated(p[i], c);
}
