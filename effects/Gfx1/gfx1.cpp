/*
 * Each Advance copies the animation's current point into position, then starts the glide or sink
 * path the fade-out flag asks for.
 */
#include "effects/Gfx1/gfx1.h"

Gfx1::Gfx1(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : SlidingPicture(left, top, right, bottom, kPictureName, NewEaseOutPath(1.0f, 10, -100, 10, 50)) {}

void Gfx1::Advance(double) {
    animation->Current2D(position);
    if (startFadeOut == 1) Follow(NewEaseOutPath(3.0f, 10, 50, 240, 130));
    if (startFadeOut == 2) Follow(NewEaseInPath(1.0f, 240, 130, 240, 250));
}
