#include "effects/PlasmaExploder/plasma-exploder.h"

#include <cstring>

#include "Base/System/memory.h"
#include "Base/System/params.h"
#include "Base/System/resource.h"
#include "Base/System/rounding.h"
#include "effects/common/rising-logo.h"

namespace {
// Shared by every PlasmaExploder for the whole run; the values at the start of
// a run (ResetEffectRunState puts them back).
struct PlasmaExploderRunState {
    double startTime = 0;  // set by the first PlasmaExploder advanced; 0: not yet
};
PlasmaExploderRunState shared;

constexpr int32_t kLastSlot = PlasmaExploder::kPoolSize - 1;
constexpr double kGravity = 0.1;  // pixels per frame per frame
}  // namespace

PlasmaExploder::PlasmaExploder(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    logoId = gResourceManager.Request("TGA", kRisingLogoName, 1);
    logo = static_cast<TgaImageRecord*>(gResourceManager.Get(logoId));
    int64_t count = (int64_t)logo->width * logo->height;
    logoCopy = static_cast<uint32_t*>(MEM_ALLOC(count * 4));
    memcpy(logoCopy, logo->pixels, count * 4);
    for (int64_t k = 0; k < count; k++)
        if (logoCopy[k] != 0) logoLeft++;
}

PlasmaExploder::~PlasmaExploder() {
    gResourceManager.Release(logoId);
    MEM_FREE(logoCopy);
}

void PlasmaExploder::ResetRunState() { shared = PlasmaExploderRunState{}; }

void PlasmaExploder::SetParameters(const char* text) {
    ReadIntParameter(text, kParameterNames[0], &logoX);
    ReadIntParameter(text, kParameterNames[1], &logoY);
    ReadFloatParameter(text, kParameterNames[2], &factor);
}

void PlasmaExploder::Advance(double time) { level = RisingLevel(&shared.startTime, time, factor); }

void PlasmaExploder::Draw(uint32_t* pixels, int32_t rowLength) {
    if (level == 0) return;
    // Once every logo pixel has left, neither would find one.
    if (logoLeft > 0) {
        BreakUp(pixels, rowLength);
        DrawLogo(pixels, rowLength);
    }
    MoveParticles(pixels, rowLength);
}

// Every logo pixel over a frame-buffer pixel at most the level leaves as a
// particle, in row order, into the free slots from the first on. When the
// free slots run up to the last one, the rest waits for a later frame.
void PlasmaExploder::BreakUp(const uint32_t* pixels, int32_t rowLength) {
    const uint32_t limit = (uint32_t)level;
    LogoClip clip = ClipLogo(logoX, logoY, logo->width, logo->height);
    int32_t cursor = 0;
    for (int32_t i = clip.firstRow; i < clip.endRow; i++) {
        uint32_t* s = logoCopy + (int64_t)i * logo->width;
        const uint32_t* row = pixels + (int64_t)(logoY + i) * rowLength;
        for (int32_t j = clip.firstColumn; j < clip.endColumn; j++) {
            if (row[logoX + j] > limit || s[j] == 0) continue;
            // The last slot is never active, so this stops there at the latest.
            while (pool[cursor].active) cursor++;
            if (cursor == kLastSlot) return;
            Particle& p = pool[cursor];
            p.active = 1;
            p.life = kLife;
            p.x = (float)(logoX + j);
            p.y = (float)(logoY + i);
            p.colour = s[j];
            int r1 = random.Next();
            int r2 = random.Next();
            p.vx = (float)(2.0 * r2 / 32767.0 - 1.0);  // -1 .. 1
            p.vy = (float)(r1 / 32767.0 - 3.0);        // -3 .. -2: upwards
            s[j] = 0;
            logoLeft--;
            cursor++;
            if (cursor > slotsUsed) slotsUsed = cursor;
        }
    }
}

void PlasmaExploder::DrawLogo(uint32_t* pixels, int32_t rowLength) const {
    LogoClip clip = ClipLogo(logoX, logoY, logo->width, logo->height);
    // The logo's place and rows in locals: a store to the frame could, as far
    // as the compiler knows, change the members read in the loop.
    const uint32_t* const copy = logoCopy;
    const int32_t width = logo->width;
    for (int32_t i = clip.firstRow; i < clip.endRow; i++) {
        const uint32_t* s = copy + (int64_t)i * width;
        uint32_t* row = pixels + (int64_t)(logoY + i) * rowLength + logoX;
        for (int32_t j = clip.firstColumn; j < clip.endColumn; j++)
            if (s[j] != 0) row[j] = s[j];
    }
}

// Each particle is drawn, then moved. One that runs out of life is still drawn
// and moved this once; one off the left, right or bottom edge is dropped; one
// above the top edge lives on undrawn and may fall back into view.
void PlasmaExploder::MoveParticles(uint32_t* pixels, int32_t rowLength) {
    for (int32_t k = 0; k < slotsUsed; k++) {
        Particle& p = pool[k];
        if (!p.active) continue;
        if (--p.life == 0) p.active = 0;
        int32_t xi = RoundToInt32(p.x);
        int32_t yi = RoundToInt32(p.y);
        if (xi >= 0 && xi < kScreenWidth && yi >= 0 && yi < kScreenHeight)
            pixels[(int64_t)yi * rowLength + xi] = p.colour;
        else if (yi >= 0)
            p.active = 0;
        p.x += p.vx;
        p.y += p.vy;
        p.vy = (float)(p.vy + kGravity);
    }
}
