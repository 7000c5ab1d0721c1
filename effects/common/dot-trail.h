// The 7-step dot trail of Dots2 and Sin3DDots: generation 0 holds the dots'
// current positions, generation g their positions of g steps ago, and each
// generation has its own shade of the show's blue ramp (entry 0 azure, the
// older ones toward teal). Each effect draws the generations in its own way,
// youngest first.
#pragma once

#include <cstdint>
#include <cstring>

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

// A pixel of the trail no frame shows.
constexpr int32_t kTrailOffScreen = -1;

// The pixels a trail's dots are drawn at, kCount per generation (each as
// row << 16 | column, or kTrailOffScreen), kept beside the trail. A dot's pixels
// depend only on its position, which moves down the trail unchanged, so a
// generation's are worked out the first time it is drawn and then move along
// with it: once per position rather than once a frame for each generation it
// is drawn in, and never for positions that only pass through unseen frames
// (a --start run-up, the preview's replay).
template <int32_t kCount>
class TrailPixels {
public:
    static constexpr int32_t kGenerations = DotTrail<1>::kGenerations;

    TrailPixels() {
        for (bool& stale : notWorkedOut) stale = true;
    }

    // One step older, with the trail's Shift: generation 0 is new. Only what
    // was worked out moves along (in unseen frames nothing is).
    void Shift() {
        for (int32_t g = kGenerations - 1; g > 0; g--) {
            notWorkedOut[g] = notWorkedOut[g - 1];
            if (!notWorkedOut[g]) memcpy(pixels[g], pixels[g - 1], sizeof(pixels[g]));
        }
        notWorkedOut[0] = true;
    }

    // Every generation, youngest first, in its colour (colours[g]); one not
    // worked out yet is first, by workOut(g, out): out[0 .. kCount - 1].
    template <typename WorkOut>
    void Draw(uint32_t* frame, int32_t rowLength, const uint32_t* colours, WorkOut workOut) {
        for (int32_t g = 0; g < kGenerations; g++) {
            if (notWorkedOut[g]) {
                workOut(g, pixels[g]);
                notWorkedOut[g] = false;
            }
            const uint32_t colour = colours[g];
            const int32_t* place = pixels[g];
            for (int32_t n = 0; n < kCount; n++) {
                const int32_t p = place[n];
                if (p == kTrailOffScreen) continue;
                frame[(p >> 16) * rowLength + (p & 0xFFFF)] = colour;
            }
        }
    }

private:
    int32_t pixels[kGenerations][kCount];
    bool notWorkedOut[kGenerations];
};
