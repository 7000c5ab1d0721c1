#include "effects/Presents/presents.h"

#include "Base/System/params.h"
#include "Base/System/random.h"
#include "Base/System/resource.h"
#include "Base/System/rounding.h"

namespace {

// The sequence, shared by every Presents for the whole run; these are its
// values at the start of a run (ResetEffectRunState puts them back).
struct PresentsRunState {
    // 0 arriving, 1 arrived (the hold starts), 2 holding, 3 leaving, 4 done.
    int32_t phase = 0;
    float progress = 0;    // 0 .. 1
    double holdStart = 0;  // script time at which the hold began
};
PresentsRunState shared;

constexpr uint32_t kArrivalSeed = 40;
constexpr uint32_t kDepartureSeed = 93;

// Which letter picture each slot shows, and its final place: x is the left
// edge; the top is 120 - (the letter's height) + drop, so the letters stand
// on row 120 (S and E sit lower by their drop).
constexpr int32_t kSlotLetter[Presents::kSlotCount] = {0, 1, 2, 3, 2, 4, 5, 3};
constexpr float kFinalX[Presents::kSlotCount] = {50, 80, 105, 135, 165, 195, 225, 249};
constexpr int32_t kDrop[Presents::kSlotCount] = {0, 0, 1, 2, 1, 0, 1, 2};
constexpr int32_t kBaseline = 120;

float Cube(float p) { return (float)((double)p * p * p); }

}  // namespace

Presents::Presents(int32_t left, int32_t top, int32_t right, int32_t bottom) : Effect(left, top, right, bottom) {
    TgaImage image;
    for (int32_t k = 0; k < kLetterCount; k++) {
        image.LoadImage(kLetterNames[k]);
        letters[k].Build(image.ImagePixels(), image.ImageWidth(), image.ImageHeight());
    }
    Scatter(kArrivalSeed);
    for (int32_t k = 0; k < kSlotCount; k++) {
        slots[k].fx = kFinalX[k];
        slots[k].fy = (float)(kBaseline - letters[kSlotLetter[k]].SpriteHeight() + kDrop[k]);
        slots[k].x = slots[k].sx;
        slots[k].y = slots[k].sy;
    }
}

void Presents::ResetRunState() { shared = PresentsRunState{}; }

void Presents::SetParameters(const char* text) {
    ReadFloatParameter(text, kParameterNames[0], &stepIn);
    ReadFloatParameter(text, kParameterNames[1], &stepOut);
    ReadFloatParameter(text, kParameterNames[2], &hold);
}

void Presents::Scatter(uint32_t seed) {
    RandomState random{seed};
    for (Slot& slot : slots) {
        int r1 = random.Next();
        int r2 = random.Next();
        slot.sx = (float)(r2 / 32767.0 * 300);
        slot.sy = (float)(r1 / 32767.0 * 170);
    }
}

float Presents::Step() {
    switch (shared.phase) {
        case 0:
            shared.progress += stepIn;
            if (shared.progress > 1) {
                shared.progress = 1;
                shared.phase = 1;
            }
            return shared.progress;
        case 1:
            shared.holdStart = lastTime;
            shared.phase = 2;
            return shared.progress;
        case 2:
            if (shared.holdStart + hold < lastTime) {
                shared.phase = 3;
                Scatter(kDepartureSeed);
                return Cube(shared.progress);
            }
            return shared.progress;
        case 3:
            shared.progress -= stepOut;
            if (shared.progress < 0) {
                shared.progress = 0;
                shared.phase = 4;
                return 0;
            }
            return Cube(shared.progress);
        default:
            return shared.progress;
    }
}

void Presents::StepFrame() {
    weight = Step();
    for (Slot& slot : slots) {
        slot.x = (float)(slot.sx + (double)weight * (slot.fx - slot.sx));
        slot.y = (float)(slot.sy + (double)weight * (slot.fy - slot.sy));
    }
    for (Sprite& letter : letters) letter.SetOpacity(weight);
}

void Presents::Draw(uint32_t* pixels, int32_t rowLength) {
    StepFrame();
    // A position that is not a number, or far past the screen (from steps
    // that run away), rounds to a place where nothing is drawn.
    for (int32_t k = 0; k < kSlotCount; k++)
        letters[kSlotLetter[k]].Draw(RoundToInt32(slots[k].x), RoundToInt32(slots[k].y), pixels, rowLength);
}
