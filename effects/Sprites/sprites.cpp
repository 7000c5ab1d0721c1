#include "effects/Sprites/sprites.h"

#include <cmath>

#include "Base/System/font.h"
#include "Base/System/params.h"

namespace {

constexpr double kHalfPi = 3.141592653589793 / 2;
constexpr float kBelow = 280;  // the starting row, under the screen
constexpr float kTop = 225;    // the row every letter rises to

// The dots of the text: laid out, never drawn.
bool IsDot(int32_t i) {
    return i == 3 || i == 7 || i == 13;
}

}  // namespace

const char Sprites::kText[] = "you.may.press.space";
static_assert(sizeof Sprites::kText == Sprites::kLength + 1);

Sprites::Sprites(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    font = LoadBitmapFont("gogofont10.dat", 1.0f, 1.0f, 1.0f);
    // From column 10, glyph boxes hanging from row 280: below the screen
    // until the wave lifts them.
    LayOutGlyphSprites(*font, kText, kLength, 10, 280, 1.0f, letters, x, y);
}

Sprites::~Sprites() {
    delete font;
}

void Sprites::SetParameters(const char* text) {
    ReadIntParameter(text, kParameterNames[0], &state);
}

void Sprites::Advance(double t) {
    if (state == 1) {
        startTime = t;
        wavePhase = 0;
        state = 2;
    }
    if (state != 2) return;
    double e = t - startTime;

    // Each letter lags 0.1 behind its left neighbour; the phase moves 0.03 a call.
    if (e < 2) {
        float c = wavePhase;
        for (int32_t i = 0; i < kLength; i++) {
            if (c < 0) y[i] = kBelow;
            else if (c > kHalfPi) y[i] = kTop;
            else y[i] = (float)(280 - 55 * sin((double)c));
            c -= 0.1f;
        }
        wavePhase += 0.03f;
    }
    if (2 < e && e < 4) wavePhase = 0;
    if (4 < e && e < 6) {
        float c = wavePhase;
        for (int32_t i = 0; i < kLength; i++) {
            if (c < 0) y[i] = kTop;
            else if (c > kHalfPi) y[i] = kBelow;
            else y[i] = (float)(280 - 55 * sin(kHalfPi - c));
            c -= 0.1f;
        }
        wavePhase += 0.03f;
    }
    if (e > 6) state = 0;
}

void Sprites::Draw(uint32_t* pixels, int32_t rowLength) {
    if (state <= 0) return;
    for (int32_t i = 0; i < kLength; i++)
        if (!IsDot(i)) letters[i].Draw((int32_t)lrintf(x[i]), (int32_t)lrintf(y[i]), pixels, rowLength);
}
