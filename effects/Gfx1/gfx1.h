// "Gfx1": the picture "intro\instruments.tga" drops in from above, (10, -100),
// to (10, 50) within one second (ease out); "startfadeout" 1 glides it to
// (240, 130) within three seconds (ease out); "startfadeout" 2 sinks it from
// there to (240, 250), out of the screen, within one second (ease in). Other
// flag values stay in the flag and do nothing. A step starts from its own
// start point, wherever the picture was.
#pragma once

#include "effects/common/sliding-picture.h"

class Gfx1 : public SlidingPicture {
public:
    static constexpr EffectFacts kFacts{"Gfx1", 2, kParameterNames};
    Gfx1(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Takes the position, then tests the flag for 1 and then for 2, so a 2
    // is handled in the call that sees it.
    void Advance(double time) override;

    static constexpr const char* kPictureName = "intro\\instruments.tga";
};
