/*
 * Each Advance copies the animation's current point into position, then starts the sinking path
 * whenever the fade-out flag is 1.
 */
#include "effects/Gfx2/gfx2.h"

Gfx2::Gfx2(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : SlidingPicture(left, top, right, bottom, kPictureName, NewEaseOutPath(1.0f, 119, 250, 119, 158)) {}

void Gfx2::Advance(double) {
    animation->Current2D(position);
    if (startFadeOut == 1) Follow(NewEaseInPath(1.0f, 119, 158, 119, 250));
}
