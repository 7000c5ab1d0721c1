// "Schriften": the full-screen picture "intro\ten2.tga" and over it, one after
// the other, two web addresses in the font "gogofontbig.dat". Each fades in
// letter by letter as sprites, stands, and fades out while its letters drift
// apart sideways from the middle; then the whole screen darkens to black.
//
// Timeline, in seconds from the first Advance of any Schriften (shared by all
// instances for the whole run): address A fades in 0-2, stands 2-4, fades out
// and spreads 4-6; address B replaces it at 6, fades in 6-8, stands 8-10,
// fades out and spreads 10-12; after 12 the picture darkens, 2 per channel a
// frame.
#pragma once

#include <cstdint>

#include "Base/System/Sprite.h"
#include "Base/System/effect.h"

class BitmapFont;
struct TgaImageRecord;

class Schriften : public Effect {
public:
    // Reads no parameters; the picture fills the frame before anything else.
    static constexpr EffectFacts kFacts{.name = "Schriften", .layerType = 2, .coversFrame = true};
    // Reads the font and the picture; a picture that is not 320 x 240 is
    // fatal.
    Schriften(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~Schriften() override;

    // The picture, the darkening once it has begun, then the letters of the
    // address shown (rounded positions; columns off the screen are cut).
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Once the darkening has begun, it deepens as in Draw (by the amount all
    // instances share, stepped once per instance in layer order), unpainted.
    void DrawUnseen(uint32_t*, int32_t) override { StepFrame(); }
    // Opacities and spreading by the elapsed time; the spreading moves the
    // letters once per call.
    void Advance(double time) override;

    static constexpr int32_t kLengthA = 14;
    static constexpr int32_t kLengthB = 13;
    static const char kTextA[];  // kLengthA characters
    static const char kTextB[];  // kLengthB characters

    // For tests: letter positions (before rounding) and the shared state.
    float XA(int32_t i) const { return xA[i]; }
    float YA(int32_t i) const { return yA[i]; }
    float XB(int32_t i) const { return xB[i]; }
    float YB(int32_t i) const { return yB[i]; }
    static uint32_t DarkeningAmount();
    // Puts the state shared by every instance back to its start (see
    // effects/run-state.h).
    static void ResetRunState();

private:
    void StepFrame();

    BitmapFont* font;
    TgaImageRecord* background;  // the resource manager's; 320 x 240
    Sprite lettersA[kLengthA];
    float xA[kLengthA + 3], yA[kLengthA + 3];  // the spreading also moves the entry past the last letter
    Sprite lettersB[kLengthB];
    float xB[kLengthB + 2], yB[kLengthB + 2];
    int32_t showB = 0;
    int32_t darken = 0;
};
