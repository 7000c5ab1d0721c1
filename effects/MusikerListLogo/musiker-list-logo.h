// "MusikerListLogo": the picture "intro\musician.tga" rises from below the
// screen, (84, 250), to (84, 138) within one second (ease out); on any
// "startfadeout" other than 0 it sinks back from (84, 138) to (84, 250) within
// one second (ease in), always from (84, 138) wherever it was. Setting the
// flag again restarts the way out.
#pragma once

#include "effects/common/sliding-picture.h"

class MusikerListLogo : public SlidingPicture {
public:
    static constexpr EffectFacts kFacts{"MusikerListLogo", 2, kParameterNames};
    MusikerListLogo(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Takes the position, then starts the way out if the flag is not 0.
    void Advance(double time) override;

    static constexpr const char* kPictureName = "intro\\musician.tga";
};
