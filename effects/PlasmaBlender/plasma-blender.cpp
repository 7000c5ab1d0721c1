#include "effects/PlasmaBlender/plasma-blender.h"

#include "Base/System/params.h"
#include "Base/System/resource.h"

namespace {
// Shared by every PlasmaBlender for the whole run; the values at the start of
// a run (ResetEffectRunState puts them back).
struct PlasmaBlenderRunState {
    double startTime = 0;  // set by the first PlasmaBlender advanced; 0: not yet
};
PlasmaBlenderRunState shared;
}  // namespace

PlasmaBlender::PlasmaBlender(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    logoId = gResourceManager.Request("TGA", kRisingLogoName, 1);
    logo = static_cast<TgaImageRecord*>(gResourceManager.Get(logoId));
}

PlasmaBlender::~PlasmaBlender() { gResourceManager.Release(logoId); }

void PlasmaBlender::ResetRunState() { shared = PlasmaBlenderRunState{}; }

void PlasmaBlender::SetParameters(const char* text) {
    ReadIntParameter(text, kParameterNames[0], &logoX);
    ReadIntParameter(text, kParameterNames[1], &logoY);
    ReadFloatParameter(text, kParameterNames[2], &factor);
}

void PlasmaBlender::Advance(double time) { level = RisingLevel(&shared.startTime, time, factor); }

void PlasmaBlender::Draw(uint32_t* pixels, int32_t rowLength) {
    if (level == 0) return;
    const uint32_t limit = (uint32_t)level;
    LogoClip clip = ClipLogo(logoX, logoY, logo->width, logo->height);
    // The logo's place, width and pixels in locals: a store to the frame
    // could, as far as the compiler knows, change the members (logoX is read
    // for every pixel otherwise).
    const uint32_t* const source = logo->pixels;
    const int32_t width = logo->width;
    const int32_t x = logoX, y = logoY;
    for (int32_t i = clip.firstRow; i < clip.endRow; i++) {
        const uint32_t* s = source + (int64_t)i * width;
        uint32_t* row = pixels + (int64_t)(y + i) * rowLength + x;
        for (int32_t j = clip.firstColumn; j < clip.endColumn; j++) {
            uint32_t* d = row + j;
            if (*d <= limit && s[j] != 0) *d = s[j];
        }
    }
}
