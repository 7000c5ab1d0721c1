#include "effects/PlasmaBlender/plasma-blender.h"

#include "Base/System/params.h"
#include "Base/System/resource.h"
#include "Base/System/rounding.h"

namespace {
// Set by the first PlasmaBlender advanced in the run, never reset.
double gStartTime = 0;
}  // namespace

int32_t RisingLevel(double* startTime, double time, float factor) {
    if (*startTime == 0) *startTime = time;
    uint32_t level = (uint32_t)RoundToInt32((time - *startTime) * factor);
    return level > 255 ? 255 : (int32_t)level;
}

LogoClip ClipLogo(int32_t x, int32_t y, int32_t width, int32_t height) {
    // 64-bit: a position from the script may lie anywhere.
    auto clip = [](int64_t at, int64_t size, int64_t screen, int32_t* first, int32_t* end) {
        int64_t a = at < 0 ? -at : 0;
        int64_t b = at + size > screen ? screen - at : size;
        if (b < a) b = a = 0;
        *first = (int32_t)a;
        *end = (int32_t)b;
    };
    LogoClip c;
    clip(y, height, kScreenHeight, &c.firstRow, &c.endRow);
    clip(x, width, kScreenWidth, &c.firstColumn, &c.endColumn);
    return c;
}

PlasmaBlender::PlasmaBlender(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    logoId = gResourceManager.Request("TGA", kLogoName, 1);
    logo = static_cast<TgaImageRecord*>(gResourceManager.Get(logoId));
}

PlasmaBlender::~PlasmaBlender() { gResourceManager.Release(logoId); }

void PlasmaBlender::SetParameters(const char* text) {
    ReadIntParameter(text, kParameterNames[0], &logoX);
    ReadIntParameter(text, kParameterNames[1], &logoY);
    ReadFloatParameter(text, kParameterNames[2], &factor);
}

void PlasmaBlender::Advance(double time) { level = RisingLevel(&gStartTime, time, factor); }

void PlasmaBlender::Draw(uint32_t* pixels, int32_t rowLength) {
    if (level == 0) return;
    const uint32_t limit = (uint32_t)level;
    LogoClip clip = ClipLogo(logoX, logoY, logo->width, logo->height);
    for (int32_t i = clip.firstRow; i < clip.endRow; i++) {
        const uint32_t* s = logo->pixels + (int64_t)i * logo->width;
        uint32_t* row = pixels + (int64_t)(logoY + i) * rowLength;
        for (int32_t j = clip.firstColumn; j < clip.endColumn; j++) {
            uint32_t* d = row + (logoX + j);
            if (*d <= limit && s[j] != 0) *d = s[j];
        }
    }
}
