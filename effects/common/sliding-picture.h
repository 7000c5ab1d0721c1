// The family of sliding pictures (MusikerListLogo, Gfx1, Gfx2): one picture
// as a sprite that follows a path of the global animation list. The path of
// the way in starts with the effect; the script's "startfadeout" moves the
// picture on or out, each effect in its own way (its Advance).
#pragma once

#include <cstdint>

#include "Base/System/Sprite.h"
#include "Base/System/controller.h"
#include "Base/System/effect.h"

class SlidingPicture : public Effect {
public:
    // The sprite (copied, or blended where the picture has alpha) with its
    // top-left corner at the position rounded to the nearest pixel. Rows and
    // columns off the screen are cut.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // "startfadeout": an integer into the flag that the next Advance reads.
    // A text without it keeps the flag.
    void SetParameters(const char* text) override;
    static constexpr const char* kParameterNames[] = {"startfadeout"};

    Point2 Position() const { return position; }
    int32_t StartFadeOut() const { return startFadeOut; }

protected:
    // Loads the picture (through a TgaImage handle, dropped afterwards) and
    // starts the way in along wayIn.
    SlidingPicture(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* pictureName,
                   Controller* wayIn);
    // A new animation along controller, from position 0 at speed 1, becomes
    // the current one (from the next frame's update on); the flag goes back
    // to 0. The old animation stays in the global list.
    void Follow(Controller* controller);

    // The top-left corner on the screen, taken from the animation in Advance
    // only (so the frame that sees the flag still shows the old path).
    Point2 position;
    Sprite sprite;
    Animation* animation;  // in the global list, never released
    int32_t startFadeOut = 0;
};
