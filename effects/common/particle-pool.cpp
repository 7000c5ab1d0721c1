/*
 * Takes the slots from the memory manager once and zeroes them, so every particle starts inactive.
 */
#include "effects/common/particle-pool.h"

#include <cstring>

#include "Base/System/memory.h"

ParticlePool::ParticlePool(int32_t size) : size(size) {
    slots = static_cast<Particle*>(MEM_ALLOC((int64_t)size * sizeof(Particle)));
    memset(slots, 0, (size_t)size * sizeof(Particle));
}

ParticlePool::~ParticlePool() { MEM_FREE(slots); }
