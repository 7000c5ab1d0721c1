#include "Base/System/controller.h"

void AnimationList::Update(float time) {
    timeBefore = lastTime;
    lastTime = time;
}
