// The 7-step dot trail of Dots2 and Sin3DDots: generation 0 holds the dots'
// current positions, generation g their positions of g steps ago, and each
// generation has its own shade of the show's blue ramp (entry 0 azure, the
// older ones toward teal). Each effect draws the generations in its own way,
// youngest first.
#pragma once

#include <cstdint>

#include "Base/System/memory.h"
#include "effects/common/storm-colours.h"

struct TrailDot {
    float x, y;  // pixels
    float vy;    // Dots2's fly-apart speed (generation 0 only); unused elsewhere
};

template <int32_t kDots>
class DotTrail {
public:
    static constexpr int32_t kGenerations = 7;

    DotTrail() : colours(MakeStormColourTable(kGenerations)) {}
    ~DotTrail() { MEM_FREE(colours); }
    DotTrail(const DotTrail&) = delete;
    DotTrail& operator=(const DotTrail&) = delete;

    TrailDot* operator[](int32_t generation) { return dots[generation]; }
    const TrailDot* operator[](int32_t generation) const { return dots[generation]; }
    uint32_t Colour(int32_t generation) const { return colours[generation]; }
    const uint32_t* Colours() const { return colours; }

    // One step older: x and y of every generation move to the next one (the
    // oldest are dropped); generation 0 keeps its values until the caller
    // sets new ones. vy is not copied.
    void Shift() {
        for (int32_t g = kGenerations - 1; g > 0; g--)
            for (int32_t i = 0; i < kDots; i++) {
                dots[g][i].x = dots[g - 1][i].x;
                dots[g][i].y = dots[g - 1][i].y;
            }
    }

private:
    TrailDot dots[kGenerations][kDots];
    uint32_t* colours;  // one per generation (memory manager)
};
