/*
 * Drives the sliding picture's path: a rising ease-out path from construction, replaced by a
 * sinking ease-in path once the fade-out flag is set.
 */
#include "effects/MusikerListLogo/musiker-list-logo.h"

MusikerListLogo::MusikerListLogo(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : SlidingPicture(left, top, right, bottom, kPictureName, NewEaseOutPath(1.0f, 84, 250, 84, 138)) {}

void MusikerListLogo::Advance(double) {
    // The position is read before Follow, so this frame still shows the point on the old path.
    animation->Current2D(position);
    if (startFadeOut != 0) Follow(NewEaseInPath(1.0f, 84, 138, 84, 250));
}
