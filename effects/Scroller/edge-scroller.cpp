#include "effects/Scroller/edge-scroller.h"

#include <cstring>

#include "Base/System/utils.h"
#include "effects/Scroller/scroll-texts.h"

namespace {

constexpr int32_t W = kScreenWidth;

// Moves columns first .. last of a row one pixel left; last takes the pixel
// that follows it in memory.
void ShiftLeft(uint32_t* canvas, int32_t row, int32_t first, int32_t last) {
    uint32_t* p = canvas + row * W + first;
    memmove(p, p + 1, (size_t)(last - first + 1) * 4);
}

// Copies the lit pixels of a canvas rectangle (rows and columns inclusive).
void CopyLit(const uint32_t* canvas, uint32_t* pixels, int32_t top, int32_t bottom, int32_t left, int32_t right) {
    for (int32_t y = top; y <= bottom; y++) {
        const uint32_t* s = canvas + y * W;
        uint32_t* d = pixels + y * W;
        for (int32_t x = left; x <= right; x++)
            if (s[x]) d[x] = s[x];
    }
}

}  // namespace

EdgeScroller::EdgeScroller(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    text = new ScrollText(W, kEdgeScrollerText);
    canvas = static_cast<uint32_t*>(MEM_ALLOC(W * kScreenHeight * 4));
    memset(canvas, 0, (size_t)W * kScreenHeight * 4);
}

EdgeScroller::~EdgeScroller() {
    delete text;
    MEM_FREE(canvas);
}

void EdgeScroller::Advance(double) {
    columns = text->NextColumn();
}

void EdgeScroller::StepFrame() {
    if (!columns) return;

    // Entry band, rows 100..107, left: column 319 takes column 0 of the next
    // row, which nothing writes.
    for (int32_t y = 100; y <= 107; y++) ShiftLeft(canvas, y, 160, 319);
    // Rise band, columns 160..167, up: row 107 takes row 108 (never written).
    for (int32_t x = 160; x <= 167; x++)
        for (int32_t y = 0; y <= 107; y++) canvas[y * W + x] = canvas[(y + 1) * W + x];
    // Top band, rows 10..17, left: column 167 takes column 168 (never written).
    for (int32_t y = 10; y <= 17; y++) ShiftLeft(canvas, y, 10, 167);
    // Descent band, columns 10..17, down: row 10 keeps its value.
    for (int32_t x = 10; x <= 17; x++)
        for (int32_t y = 218; y >= 11; y--) canvas[y * W + x] = canvas[(y - 1) * W + x];
    // Exit band, rows 210..217, left: what was in column 0 is dropped.
    for (int32_t y = 210; y <= 217; y++) ShiftLeft(canvas, y, 0, 17);

    // The newest text column enters at column 319.
    for (int32_t k = 0; k < 8; k++) canvas[(100 + k) * W + 319] = columns[2 * k * W + 319];
}

void EdgeScroller::Draw(uint32_t* pixels, int32_t) {
    StepFrame();
    if (!columns) return;
    CopyLit(canvas, pixels, 100, 107, 160, 319);
    CopyLit(canvas, pixels, 10, 107, 160, 167);
    CopyLit(canvas, pixels, 10, 17, 10, 167);
    CopyLit(canvas, pixels, 10, 217, 10, 17);
    CopyLit(canvas, pixels, 210, 217, 0, 17);
}
