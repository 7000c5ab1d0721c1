// "SplineScroller": a long built-in text scrolls from right to left, 8 pixels
// high, along a band between two cubic Bezier curves whose ends are fixed to
// the screen's left and right edges and whose heights swing with sums of
// sines. Every lit text pixel is one white dot. Space wipes the text away from
// its left end and, 3 seconds later, moves the script on to its next event.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "effects/Scroller/scroll-text.h"
#include "effects/common/space-key.h"

class SplineScroller : public Effect {
public:
    static constexpr EffectFacts kFacts{"SplineScroller", 2, {}};  // reads no parameters
    SplineScroller(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The key listener stays registered (the keyboard never calls it after
    // the main loop, and is gone before ended effects are deleted).
    ~SplineScroller() override;

    // Plots up to 8 x 80 dots at frame-buffer row length 320 (rowLength is
    // not used). Nothing before the first Advance.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // The wipe (shared by all instances, stepped once per instance in layer
    // order) and the curves' phases move on as in Draw, unpainted.
    void DrawUnseen(uint32_t*, int32_t) override { StepFrame(); }
    // One text column per call; runs the countdown that space starts.
    void Advance(double time) override;

    static constexpr int32_t kColumns = kScreenWidth / 4;  // 80 dots per text row

    // The state shared by every instance, for tests: the countdown (-1 before
    // space, 0 pressed, else the script time at which to move on) and the wipe
    // width (0..80 columns).
    static double Countdown();
    static int32_t WipeWidth();
    // Puts the state shared by every instance back to its start (see
    // effects/run-state.h).
    static void ResetRunState();

private:
    void StepFrame();

    SpaceKeyListener listener;  // space going down: countdown = 0
    ScrollText* text;
    uint32_t* columns = nullptr;  // the oldest ring column; null before the first Advance
    float topX[4];
    float bottomX[4];
    float controlY[4];  // the top curve's; the bottom curve's are 16 more
    float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;  // phases, radians
};
