#include "effects/SinPlasma/sin-plasma.h"

#include <cmath>
#include <cstring>

#include "Base/System/memory.h"
#include "Base/System/params.h"

namespace {

// Per-frame phase steps, in the order of a[] and b[], and the phases they
// start from.
constexpr int32_t kStepA[4] = {59, 65, 62, 57};
constexpr int32_t kStepB[6] = {112, 67, 72, 172, 118, 146};
constexpr int32_t kStartA[4] = {5670, 4360, 1240, 9540};
constexpr int32_t kStartB[6] = {0, 17540, 5420, 2540, 26470, 10000};
constexpr int32_t kPhaseMask = SinPlasma::kSinePeriod - 1;
// Ten periods: the accumulators start here, so the steps of a frame (at most
// 375 each, either sign) keep them positive, and masking an accumulator with
// kPhaseMask wraps it into the one period the table holds.
constexpr int32_t kAccumulatorBase = 10 * SinPlasma::kSinePeriod;

// A block of count 32-bit words plus 32 bytes of slack; *aligned is its first
// 32-byte-aligned address.
void* AllocAligned(int32_t count, int32_t** aligned) {
    void* block = MEM_ALLOC(count * 4 + 32);
    uintptr_t address = ((uintptr_t)block + 31) & ~(uintptr_t)31;
    *aligned = reinterpret_cast<int32_t*>(address);
    return block;
}

}  // namespace

SinPlasma::SinPlasma(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    sineBlock = AllocAligned(kSinePeriod, &sine);
    levelBlock = AllocAligned(kLevelCount, &level);

    // 0.00009587379924285257 = 2 pi / 65536, applied to 2k.
    for (int32_t k = 0; k < kSinePeriod; k++)
        sine[k] = (int32_t)nearbyint(kSineAmplitude * sin((double)(2 * k) * 0.00009587379924285257));

    // 0.014998750104157988 = 180 / 12001.
    for (int32_t v = 0; v < kLevelCount; v++) level[v] = (int32_t)nearbyint(v * 0.014998750104157988);
}

SinPlasma::~SinPlasma() {
    MEM_FREE(levelBlock);
    MEM_FREE(sineBlock);
}

void SinPlasma::SetParameters(const char* text) { ReadFloatParameter(text, kParameterNames[0], &speed); }

void SinPlasma::StepFrame() {
    travelled += speed;
    for (int32_t k = 0; k < 4; k++) a[k] = (int32_t)((kStartA[k] + (int64_t)std::floor(travelled * kStepA[k])) & kPhaseMask);
    for (int32_t k = 0; k < 6; k++) b[k] = (int32_t)((kStartB[k] + (int64_t)std::floor(travelled * kStepB[k])) & kPhaseMask);
}

void SinPlasma::Draw(uint32_t* pixels, int32_t rowLength) {
    // This frame's steps (arithmetic shift: rounds towards minus infinity)
    // and accumulators, then the phases move on for the next frame.
    int32_t s[6];
    for (int32_t k = 0; k < 6; k++) s[k] = sine[b[k]] >> 2;
    int32_t A1 = a[0] + kAccumulatorBase;
    int32_t A2 = a[1] + kAccumulatorBase;
    int32_t A3 = a[2] + kAccumulatorBase;
    int32_t A4 = a[3] + kAccumulatorBase;
    StepFrame();

    const int32_t* T = sine;
    const int32_t blockRows = kScreenHeight / kBlock;     // 60
    const int32_t blockColumns = kScreenWidth / kBlock;   // 80
    for (int32_t r = 0; r < blockRows; r++) {
        A3 += s[4];
        A4 += s[5];
        int32_t rowSum = 6000 + T[A3 & kPhaseMask] + T[A4 & kPhaseMask];
        A1 += s[2];
        A2 += s[3];
        int32_t c1 = A1, c2 = A2;

        // The block row's first pixel row, then three copies of it.
        uint32_t* line = pixels + (int64_t)r * kBlock * rowLength;
        uint32_t* p = line;
        for (int32_t q = 0; q < blockColumns; q++) {
            uint32_t colour = (uint32_t)level[rowSum + T[c1 & kPhaseMask] + T[c2 & kPhaseMask]];
            p[0] = p[1] = p[2] = p[3] = colour;
            p += kBlock;
            c1 += s[0];
            c2 += s[1];
        }
        for (int32_t y = 1; y < kBlock; y++) memcpy(line + y * rowLength, line, kScreenWidth * 4);
    }
}
