#include "effects/Scroller/spline-scroller.h"

#include <cmath>

#include "Base/System/fx-processor.h"
#include "effects/Scroller/scroll-texts.h"

namespace {

// Shared by every SplineScroller for the whole run: once space has been
// pressed, later instances wipe from their first frame (at full width) and
// move the script on 3 seconds after their first Advance. These are the
// values at the start of a run (ResetEffectRunState puts them back).
struct SplineScrollerRunState {
    double countdown = -1.0;  // -1 before space, 0 pressed, else the time to move on
    int32_t wipeWidth = 0;    // 0..80 columns
};
SplineScrollerRunState shared;

constexpr uint32_t kWiped = 0x00FF0000;  // anything but the lit value: never drawn

}  // namespace

double SplineScroller::Countdown() { return shared.countdown; }
int32_t SplineScroller::WipeWidth() { return shared.wipeWidth; }
void SplineScroller::ResetRunState() { shared = SplineScrollerRunState{}; }

SplineScroller::SplineScroller(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom), listener([] { shared.countdown = 0.0; }) {
    gKeyboard.AddListener(&listener);
    text = new ScrollText(kColumns, kSplineScrollerText);
    const int32_t w = kScreenWidth;
    const float tops[4] = {0, (float)(w / 3 + 40), (float)(2 * w / 3 - 40), (float)(w - 1)};
    const float bottoms[4] = {0, (float)(w / 3 - 40), (float)(2 * w / 3 + 40), (float)(w - 1)};
    for (int32_t k = 0; k < 4; k++) {
        topX[k] = tops[k];
        bottomX[k] = bottoms[k];
        controlY[k] = 0;
    }
}

SplineScroller::~SplineScroller() {
    delete text;
}

void SplineScroller::Advance(double time) {
    columns = text->NextColumn();
    if (shared.countdown == 0.0) shared.countdown = time + 3.0;
    if (shared.countdown > 0 && time >= shared.countdown) {
        gFxProcessor.TriggerNextEvent();
        shared.countdown = 0.0;
    }
}

void SplineScroller::StepFrame() {
    if (!columns) return;
    const int32_t n = kColumns;
    uint32_t* ring = text->Ring();

    // The wipe: relative columns 1 .. wipe width of every text row. Ring column
    // 0 is cleared too: it is relative column 0 whenever the oldest column is
    // 0, and the range from 1 never reaches its row-2k cell.
    if (shared.countdown >= 0.0) {
        for (int32_t k = 0; k < 8; k++) {
            uint32_t* row = columns + 2 * k * n;
            for (int32_t j = 1; j <= shared.wipeWidth; j++) row[j] = kWiped;
            ring[2 * k * n] = kWiped;
        }
        if (shared.wipeWidth < n) shared.wipeWidth++;
    }

    a += 0.01f;
    b += 0.02f;
    c += 0.035f;
    d += 0.015f;
    e += 0.015f;
    f += 0.0225f;
    controlY[0] = (float)(50.0 * (sin((double)a) + sin((double)c)) + 100.0);
    controlY[1] = (float)(50.0 * (sin((double)b) + sin((double)e)) + 100.0);
    controlY[2] = (float)(50.0 * (sin((double)c) + sin((double)f)) + 100.0);
    controlY[3] = (float)(50.0 * (sin((double)b) + sin((double)d)) + 100.0);
}

void SplineScroller::Draw(uint32_t* pixels, int32_t) {
    StepFrame();
    if (!columns) return;
    const int32_t n = kColumns;

    // Row i's control points lie i/8 of the way from the top curve's to the
    // bottom curve's, stepped by one eighth of the difference per row.
    float px[4], py[4], stepX[4], stepY[4];
    for (int32_t k = 0; k < 4; k++) {
        px[k] = topX[k];
        py[k] = controlY[k];
        stepX[k] = (bottomX[k] - topX[k]) / 8.0f;
        stepY[k] = ((controlY[k] + 16.0f) - controlY[k]) / 8.0f;
    }

    const float h = 1.0f / (float)n;
    const float h2 = h * h;
    const float h3 = h2 * h;
    for (int32_t i = 0; i < 8; i++) {
        // Forward differences of the cubic through the four control points,
        // one step per column: column j lies at t = (j + 1) / 80.
        float ax = (3 * px[1] - px[0] - 3 * px[2] + px[3]) * h3;
        float ay = (3 * py[1] - py[0] - 3 * py[2] + py[3]) * h3;
        float bx = (3 * px[0] - 6 * px[1] + 3 * px[2]) * h2;
        float by = (3 * py[0] - 6 * py[1] + 3 * py[2]) * h2;
        float d1x = 3 * (px[1] - px[0]) * h + ax + bx;
        float d1y = 3 * (py[1] - py[0]) * h + ay + by;
        float d2x = 2 * bx + 6 * ax, d2y = 2 * by + 6 * ay;
        float d3x = 6 * ax, d3y = 6 * ay;
        float x = px[0], y = py[0];

        const uint32_t* cell = columns + 2 * i * n;
        for (int32_t j = 0; j < n; j++) {
            x += d1x;
            y += d1y;
            d1x += d2x;
            d1y += d2y;
            d2x += d3x;
            d2y += d3y;
            if (cell[j] != kScrollLit || !(0 < x) || !(0 < y)) continue;
            long rx = lrintf(x), ry = lrintf(y);
            if (rx < 0 || rx >= kScreenWidth || ry < 0 || ry >= kScreenHeight) continue;
            pixels[ry * kScreenWidth + rx] = 0xFFFFFFFF;
        }

        for (int32_t k = 0; k < 4; k++) {
            px[k] += stepX[k];
            py[k] += stepY[k];
        }
    }
}
