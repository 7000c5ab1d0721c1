// "Presents": spells PRESENTS with the letter pictures "intro\p.tga", "r",
// "e", "s", "n", "t" (E and S twice). The letters fly in along straight lines
// from scattered places to their places on a common baseline while they fade
// in, stay for a set time, then fly off to other scattered places while they
// fade out. The whole sequence runs once per program run: its phase and
// progress are shared by all instances for the whole run.
#pragma once

#include <cstdint>

#include "Base/System/Sprite.h"
#include "Base/System/effect.h"

class Presents : public Effect {
public:
    Presents(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // One step of the sequence per call, then the eight letters.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // The step and the letters' places, unpainted.
    void DrawUnseen(uint32_t*, int32_t) override { StepFrame(); }
    void Advance(double time) override { lastTime = time; }
    // "Step1": progress per frame on the way in (decimal, 0.01: about 100
    // frames); "Step2": the same on the way out (0.01); "time": the hold in
    // seconds (5.0). Missing names keep their values.
    void SetParameters(const char* text) override;
    static constexpr const char* kParameterNames[] = {"Step1", "Step2", "time"};
    static constexpr EffectFacts kFacts{"Presents", 2, kParameterNames};
    // Puts the state shared by every instance back to its start (see
    // effects/run-state.h).
    static void ResetRunState();

    static constexpr int32_t kLetterCount = 6;  // P, R, E, S, N, T
    static constexpr int32_t kSlotCount = 8;    // P R E S E N T S
    static constexpr const char* kLetterNames[kLetterCount] = {
        "intro\\p.tga", "intro\\r.tga", "intro\\e.tga", "intro\\s.tga", "intro\\n.tga", "intro\\t.tga"};

    // Where slot k was drawn in the last frame (top-left corner, before
    // rounding), and the opacity of that frame; for tests.
    float SlotX(int32_t k) const { return slots[k].x; }
    float SlotY(int32_t k) const { return slots[k].y; }
    float Weight() const { return weight; }

private:
    struct Slot {
        float sx, sy;  // the scattered place
        float fx, fy;  // the place in the word
        float x, y;    // now
    };
    // New scattered places from a private generator that starts at seed:
    // for each slot r1, then r2; sx = r2 / 32767 * 300, sy = r1 / 32767 * 170.
    void Scatter(uint32_t seed);
    // The sequence's step of this frame; returns the weight w (0 .. 1) that
    // places the letters between scattered and final places and fades them.
    float Step();
    // This frame's step and the places and opacity it gives the letters.
    void StepFrame();

    Sprite letters[kLetterCount];
    Slot slots[kSlotCount];
    double lastTime = 0;  // of the last Advance
    float stepIn = 0.01f;
    float stepOut = 0.01f;
    float hold = 5.0f;
    float weight = 0;
};
