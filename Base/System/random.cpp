/*
 * Holds the main thread's generator state, which SeedRand sets and Rand advances.
 */
#include "Base/System/random.h"

namespace {
RandomState gMainRandom;
}

void SeedRand(uint32_t seed) { gMainRandom.state = seed; }
int Rand() { return gMainRandom.Next(); }
