// "Sprites": the hint "you.may.press.space" in the font "gogofont10.dat" at the
// bottom of the screen, its dots left out as word gaps. When the script sets
// "start" to 1 the letters rise one after another in a wave from below the
// screen (2 s), stand (2 s) and sink again in the same wave (2 s). The space
// key itself is handled elsewhere (ScreenWriter).
#pragma once

#include <cstdint>

#include "Base/System/Sprite.h"
#include "Base/System/effect.h"

class BitmapFont;

class Sprites : public Effect {
public:
    Sprites(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~Sprites() override;

    // Nothing while idle; otherwise every letter but the dots, at its rounded
    // position (columns off the screen are cut).
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // Runs the wave; per call, so its speed follows the frame rate.
    void Advance(double time) override;
    // "start": 1 starts a run (0 idle, 2 running); a text without it keeps
    // the state.
    void SetParameters(const char* text) override;
    static constexpr const char* kParameterNames[] = {"start"};
    static constexpr EffectFacts kFacts{"Sprites", 2, kParameterNames};

    static constexpr int32_t kLength = 19;
    static const char kText[];  // "you.may.press.space"

    // For tests.
    float X(int32_t i) const { return x[i]; }
    float Y(int32_t i) const { return y[i]; }
    int32_t State() const { return state; }

private:
    BitmapFont* font;
    Sprite letters[kLength];
    float x[kLength], y[kLength];
    int32_t state = 0;  // 0 idle, 1 start requested, 2 running
    float wavePhase = 0;
    double startTime = 0;
};
