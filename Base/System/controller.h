// Controllers, animations and the global animation list.
#pragma once

#include "Base/System/utils.h"

class Animation;

// Every animation, advanced once per frame by the main loop.
class AnimationList {
public:
    void Update(float time);

private:
    List<Animation> animations;
    float lastTime = 0;
    float timeBefore = 0;
};

extern AnimationList gAnimationList;
