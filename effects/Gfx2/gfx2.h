// "Gfx2": the picture "intro\greetssmall.tga" rises from below the screen,
// (119, 250), to (119, 158) within one second (ease out); "startfadeout" 1
// sinks it back from (119, 158) to (119, 250) within one second (ease in).
// Other flag values stay in the flag and do nothing.
#pragma once

#include "effects/common/sliding-picture.h"

class Gfx2 : public SlidingPicture {
public:
    static constexpr EffectFacts kFacts{"Gfx2", 2, kParameterNames};
    Gfx2(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Takes the position, then starts the way out if the flag is 1.
    void Advance(double time) override;

    static constexpr const char* kPictureName = "intro\\greetssmall.tga";
};
