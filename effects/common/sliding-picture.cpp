/*
 * Builds the sprite from a loaded picture and drives its position from an animation along a
 * controller; Draw places the sprite at the rounded position.
 */
#include "effects/common/sliding-picture.h"

#include "Base/System/params.h"
#include "Base/System/resource.h"
#include "Base/System/rounding.h"

SlidingPicture::SlidingPicture(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const char* pictureName, Controller* wayIn)
    : Effect(left, top, right, bottom) {
    TgaImage image;
    image.LoadImage(pictureName);
    sprite.Build(image.ImagePixels(), image.ImageWidth(), image.ImageHeight());
    animation = new Animation(wayIn, 0.0f, 1.0f);
    // Sets the position now, so a Draw before the first Advance already has a point on the path.
    animation->Current2D(position);
}

void SlidingPicture::Follow(Controller* controller) {
    animation = new Animation(controller, 0.0f, 1.0f);
    // Clears the flag, so the next Advance reads 0 until the script sets it again.
    startFadeOut = 0;
}

void SlidingPicture::SetParameters(const char* text) { ReadIntParameter(text, kParameterNames[0], &startFadeOut); }

void SlidingPicture::Draw(uint32_t* pixels, int32_t rowLength) {
    sprite.Draw(RoundToInt32(position.x), RoundToInt32(position.y), pixels, rowLength);
}
