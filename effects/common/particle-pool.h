// The particle pool of ParticleStorm and PlasmaExploder: a fixed number of
// slots, all inactive at first, made once with the effect (memory manager) so
// that nothing is allocated per frame.
#pragma once

#include <cstdint>

struct Particle {
    float x, y;    // screen position, pixels
    float vx, vy;  // pixels per frame
    uint8_t active;
    int32_t life;     // frames left
    uint32_t colour;  // where the effect gives each particle its own colour
};

class ParticlePool {
public:
    explicit ParticlePool(int32_t size);
    ~ParticlePool();
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    Particle& operator[](int32_t k) { return slots[k]; }
    const Particle& operator[](int32_t k) const { return slots[k]; }
    Particle* begin() { return slots; }
    Particle* end() { return slots + size; }
    const Particle* Data() const { return slots; }
    int32_t Size() const { return size; }

private:
    Particle* slots;
    int32_t size;
};
