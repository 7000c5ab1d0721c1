/*
 * Moves and draws one additive bar on the screen. Two Animations, which start as bounce paths and
 * can be replaced by ease-out paths, give the two corners. Advance samples them, lets held live
 * values override single coordinates, then decides visibility and clamps. Draw rounds the corners
 * and applies the chosen mode row by row. Since visible starts at 0, a Draw before the first
 * Advance paints nothing.
 */
#include "effects/Balken1/balken1.h"

#include <cmath>

#include "Base/System/FlatEngine/spanfill.h"
#include "Base/System/controller.h"
#include "Base/System/params.h"

namespace {

constexpr float kBounceSeconds = 8.0f;
constexpr float kEaseSeconds = 4.0f;

// Each pair of pixels as one 64-bit little-endian number shifted left by 16
// bits; an odd last pixel has no partner and gets the colour added instead.
void ShiftRow(uint32_t* row, int32_t width, uint32_t colour) {
    // Worked example for a pair of pixels: first = 0xAABBCCDD and second = 0x11223344 become
    // 0xCCDD0000 and 0x3344AABB.
    int32_t x = 0;
    for (; x + 1 < width; x += 2) {
        uint32_t first = row[x];
        uint32_t second = row[x + 1];
        row[x] = first << 16;
        row[x + 1] = second << 16 | first >> 16;
    }
    if (x < width) row[x] = AddSaturated(row[x], colour);
}

}  // namespace

Balken1::Balken1(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    BounceController* path1 = new BounceController(kBounceSeconds);
    path1->SetPath(0, 0, 195, 160);
    path1->SetBounces(5);
    BounceController* path2 = new BounceController(kBounceSeconds);
    path2->SetPath(0, 0, 315, 235);
    path2->SetBounces(5);
    corner1Motion = new Animation(path1, 0.0f, 1.0f);
    corner2Motion = new Animation(path2, 0.0f, 1.0f);
}

Balken1::~Balken1() {}

void Balken1::SetParameters(const char* text) {
    ReadIntParameter(text, kParameterNames[0], &colour);
    ReadFloatParameter(text, kParameterNames[1], &x1Start);
    ReadFloatParameter(text, kParameterNames[2], &y1Start);
    ReadFloatParameter(text, kParameterNames[3], &x2Start);
    ReadFloatParameter(text, kParameterNames[4], &y2Start);
    ReadFloatParameter(text, kParameterNames[5], &x1End);
    ReadFloatParameter(text, kParameterNames[6], &y1End);
    ReadFloatParameter(text, kParameterNames[7], &x2End);
    ReadFloatParameter(text, kParameterNames[8], &y2End);
    ReadIntParameter(text, kParameterNames[9], &drawType);
    // The absolute corners: a name that is there holds its coordinate.
    for (int32_t i = 0; i < 4; i++) {
        // A name that is absent leaves the value as NaN, so only the corners that are present
        // become held.
        float value = NAN;
        ReadFloatParameter(text, kParameterNames[10 + i], &value);
        if (!std::isnan(value)) SetLive(1 + i, LiveValue{.decimal = value});
    }
    // -1 means the text did not ask for a new ease-out. In that case the current paths keep
    // running.
    if (x1Start == -1.0f) return;

    corner1Motion->Restart(NewEaseOutPath(kEaseSeconds, x1Start, y1Start, x1End, y1End), 0.0f, 1.0f);
    corner2Motion->Restart(NewEaseOutPath(kEaseSeconds, x2Start, y2Start, x2End, y2End), 0.0f, 1.0f);
    // Resetting the flag means a later text without X1Start does not restart the paths with the
    // stored corners.
    x1Start = -1.0f;
}

void Balken1::SetLive(int32_t index, LiveValue value) {
    // Index 0 is the colour and indices 1 to 4 are the held coordinates. Any other index is
    // ignored.
    if (index == 0) {
        colour = value.integer;
    } else if (index >= 1 && index <= 4) {
        held[index - 1] = value.decimal;
        holding[index - 1] = true;
    }
}

void Balken1::Advance(double) {
    corner1Motion->Current2D(corner1);
    corner2Motion->Current2D(corner2);
    if (holding[0]) corner1.x = held[0];
    if (holding[1]) corner1.y = held[1];
    if (holding[2]) corner2.x = held[2];
    if (holding[3]) corner2.y = held[3];
    visible = 1;
    // Visibility is tested before clamping. For example, corner2.x = -5 hides the bar, where
    // clamping alone would leave it on screen.
    if (corner2.x < 0 || corner2.y < 0 || corner1.x > kScreenWidth || corner1.y > kScreenHeight)
        visible = 0;
    // Each corner is clamped only on its own outer side. Reversed corners are left for Draw's
    // width and row check.
    if (corner1.x < 0) corner1.x = 0;
    if (corner1.y < 0) corner1.y = 0;
    if (corner2.x > kScreenWidth) corner2.x = kScreenWidth;
    if (corner2.y > kScreenHeight) corner2.y = kScreenHeight;
}

void Balken1::Draw(uint32_t* pixels, int32_t rowLength) {
    if (!visible) return;
    // Finite corners lie on the screen after Advance's clamps; a corner that
    // the script's values made infinite or NaN is not drawn.
    if (!std::isfinite(corner1.x) || !std::isfinite(corner1.y) || !std::isfinite(corner2.x) ||
        !std::isfinite(corner2.y))
        return;
    int32_t x1 = (int32_t)lrintf(corner1.x);
    int32_t y1 = (int32_t)lrintf(corner1.y);
    int32_t x2 = (int32_t)lrintf(corner2.x);
    int32_t y2 = (int32_t)lrintf(corner2.y);
    int32_t width = x2 - x1;
    int32_t rows = y2 - y1;
    // Example: corners (10.4, 20.6) and (30.6, 25.2) round to x 10..31 and y 21..25, so the bar is
    // 21 pixels wide and covers rows 21 to 24. Reversed or collapsed corners draw nothing.
    if (width <= 0 || rows <= 0) return;

    const uint32_t add = (uint32_t)colour;
    for (int32_t y = y1; y < y2; y++) {
        // The clamps keep x1 at 0 or more and x2 at 320 or less, so every span stays inside its
        // row.
        uint32_t* row = pixels + y * rowLength + x1;
        if (drawType == 1) FillSpanAdd(row, width, add);
        else if (drawType == 2) ShiftRow(row, width, add);
    }
}
