#include "effects/Schriften/schriften.h"

#include <cmath>
#include <cstring>

#include "Base/System/FlatEngine/spanfill.h"
#include "Base/System/ResourceLoader/tgaloader.h"
#include "Base/System/font.h"
#include "Base/System/resource.h"
#include "Base/System/utils.h"

namespace {

const char kPictureName[] = "intro\\ten2.tga";

// Shared by every Schriften for the whole run: a later instance starts at
// whatever point of the timeline the elapsed time gives. These are the values
// at the start of a run (ResetEffectRunState puts them back).
struct SchriftenRunState {
    double startTime = 0;   // script time of the first Advance; 0: not yet set
    float spreadBaseB = 0;
    uint32_t darkening = 0;  // subtracted from each byte; 0x00RRGGBB, equal channels
};
SchriftenRunState shared;

// Centres a text on column 160 with its glyph boxes hanging from row 130; the
// letters start invisible.
void LayOut(const BitmapFont& font, const char* text, int32_t count, Sprite* letters, float* x, float* y) {
    LayOutGlyphSprites(font, text, count, 160 - font.TextWidth(text) / 2, 130, 0.0f, letters, x, y);
}

void SetOpacity(Sprite* letters, int32_t count, double opacity) {
    for (int32_t i = 0; i < count; i++) letters[i].SetOpacity((float)opacity);
}

void DrawLetters(const Sprite* letters, int32_t count, const float* x, const float* y, uint32_t* pixels,
                 int32_t rowLength) {
    for (int32_t i = 0; i < count; i++)
        letters[i].Draw((int32_t)lrintf(x[i]), (int32_t)lrintf(y[i]), pixels, rowLength);
}

}  // namespace

// Our show's two addresses (reserved example domains).
const char Schriften::kTextA[] = "vm.example.com";
const char Schriften::kTextB[] = "example.org/v";
static_assert(sizeof Schriften::kTextA == Schriften::kLengthA + 1);
static_assert(sizeof Schriften::kTextB == Schriften::kLengthB + 1);

uint32_t Schriften::DarkeningAmount() { return shared.darkening; }

void Schriften::ResetRunState() { shared = SchriftenRunState{}; }

Schriften::Schriften(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    font = LoadBitmapFont("gogofontbig.dat", 1.0f, 1.0f, 1.0f);
    int32_t id = gResourceManager.Request("TGA", kPictureName, 1);
    background = static_cast<TgaImageRecord*>(gResourceManager.Get(id));
    if (background->width != kScreenWidth || background->height != kScreenHeight)
        FatalError("Schriften: %s is %d x %d pixels, not 320 x 240", kPictureName, background->width,
                   background->height);

    for (float& v : xA) v = 0;
    for (float& v : yA) v = 0;
    for (float& v : xB) v = 0;
    for (float& v : yB) v = 0;
    LayOut(*font, kTextA, kLengthA, lettersA, xA, yA);
    LayOut(*font, kTextB, kLengthB, lettersB, xB, yB);
}

Schriften::~Schriften() {
    delete font;
}

void Schriften::Advance(double t) {
    if (shared.startTime == 0) shared.startTime = t;
    double e = t - shared.startTime;

    if (e < 2) SetOpacity(lettersA, kLengthA, e * 0.5);
    if (4 < e && e < 6) {
        SetOpacity(lettersA, kLengthA, 1 - (e - 4) * 0.5);
        // Letter 7 stays; the further a letter is from it, the faster it moves.
        float d = 0;
        for (int32_t k = 0; k <= 7; k++) {
            xA[7 - k] -= d;
            xA[7 + k] += d;
            d += 0.6f;
        }
    }
    if (6 < e && e < 8) {
        showB = 1;
        SetOpacity(lettersB, kLengthB, (e - 6) * 0.5);
    }
    if (10 < e && e < 12) {
        SetOpacity(lettersB, kLengthB, 1 - (e - 10) * 0.5);
        // The gap opens between letters 6 and 7, a little faster every frame.
        float d = shared.spreadBaseB;
        for (int32_t k = 0; k <= 6; k++) {
            xB[6 - k] -= d;
            xB[7 + k] += d;
            d += 0.6f;
        }
        shared.spreadBaseB += 0.01f;
    }
    if (e > 12) darken = 1;
}

void Schriften::StepFrame() {
    if (darken) shared.darkening = shared.darkening >= 0xFDFDFD ? 0xFFFFFF : shared.darkening + 0x020202;
}

void Schriften::Draw(uint32_t* pixels, int32_t rowLength) {
    const uint32_t* picture = background->pixels;
    for (int32_t y = 0; y < kScreenHeight; y++)
        memcpy(pixels + (int64_t)y * rowLength, picture + y * kScreenWidth, kScreenWidth * 4);

    // Every byte of the 320 x 240 pixels, saturating at 0 (the amount's top
    // byte is 0, so top bytes stay); then the amount deepens for the next frame.
    if (darken) FillSpanSubtract(pixels, kScreenWidth * kScreenHeight, shared.darkening);
    StepFrame();

    if (!showB) DrawLetters(lettersA, kLengthA, xA, yA, pixels, rowLength);
    else DrawLetters(lettersB, kLengthB, xB, yB, pixels, rowLength);
}
