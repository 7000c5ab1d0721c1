#include "effects/Lines/lines.h"

#include <algorithm>
#include <cmath>

#include "Base/System/FlatEngine/vecmath.h"
#include "Base/System/controller.h"
#include "Base/System/gamma.h"
#include "Base/System/params.h"
#include "Base/System/timer.h"

namespace {

constexpr uint32_t kLineColour = 0xFF5400;  // orange: R 255, G 84, B 0
constexpr int32_t kRestLeft = 200, kRestTop = 168, kRestRight = 300, kRestBottom = 230;
constexpr float kSlideSeconds = 2.0f;
constexpr float kSlideDistance = 200.0f;

// The ramp entry of level i (0..31) for one channel: gamma-corrected i/31 of
// the channel value, the division in floating point.
int32_t RampChannel(int32_t i, int32_t channel) {
    return gGammaTable.Lookup((float)(i * channel) / 31.0f);
}

// Cohen-Sutherland outcodes against left/top (inclusive) and right/bottom
// (exclusive).
enum : int32_t { kLeftOf = 2, kRightOf = 1, kBelow = 4, kAbove = 8 };

int32_t Outcode(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t code = 0;
    if (x < left) code = kLeftOf;
    else if (x >= right) code = kRightOf;
    if (y >= bottom) code += kBelow;
    if (y < top) code += kAbove;
    return code;
}

}  // namespace

Lines::Lines(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom), path(4) {
    int32_t red = (kLineColour >> 16) & 0xFF;
    int32_t green = (kLineColour >> 8) & 0xFF;
    int32_t blue = kLineColour & 0xFF;
    for (int32_t i = 0; i < kRampSize; i++)
        ramp[i] = (uint32_t)RampChannel(i, red) << 16 | (uint32_t)RampChannel(i, green) << 8 |
                  (uint32_t)RampChannel(i, blue);

    centreX = 250.0f;
    centreY = 199.0f;
    scale = std::min(100.0f, 62.0f) / DegToRad(60.0f);
    triangle[0] = {0, 5, 0, 1, 0, 0};
    triangle[1] = {-5, -5, 0, 1, 0, 0};
    triangle[2] = {5, -5, 0, 1, 0, 0};

    // Tangents stay zero.
    Spline2D::Key* keys = path.Keys();
    keys[0].point = {3, 1};
    keys[1].point = {0, 0};
    keys[2].point = {-1, 1};
    keys[3].point = {3, 1};
    for (int32_t k = 0; k < kTriangles; k++) pathParameter[k] = (float)(0.05 * k);
    angleA = 0;
    angleB = 0;
}

// The animations stay in the global animation list, like every animation.
Lines::~Lines() {}

void Lines::SetParameters(const char* text) {
    ReadIntParameter(text, kParameterNames[1], &offsetX);
    ReadIntParameter(text, kParameterNames[2], &offsetY);
    int32_t value = state;
    ReadIntParameter(text, kParameterNames[0], &value);
    // -1 means "the animations move the box": without animations it would
    // have nothing to read, so it is ignored until a slide-out has started.
    if (value == -1 && topLeft == nullptr) return;
    state = value;
}

void Lines::Advance(double) {
    angleA += 0.016;
    angleB += 0.008;
    if (state == 1) {
        topLeft = new Animation(
            NewEaseOutPath(kSlideSeconds, kRestLeft, kRestTop, kRestLeft + kSlideDistance, kRestTop), 0.0f, 1.0f);
        bottomRight = new Animation(
            NewEaseOutPath(kSlideSeconds, kRestRight, kRestBottom, kRestRight + kSlideDistance, kRestBottom), 0.0f,
            1.0f);
        state = -1;
    }
    if (state == -1) {
        // The paths run between fixed whole numbers: the points are always
        // finite and small.
        Point2 corner;
        topLeft->Current2D(corner);
        boxLeft = (int32_t)lrintf(corner.x);
        boxTop = (int32_t)lrintf(corner.y);
        bottomRight->Current2D(corner);
        boxRight = std::min((int32_t)lrintf(corner.x), kScreenWidth);
        boxBottom = (int32_t)lrintf(corner.y);
    }
}

bool Lines::StepFrame() {
    left = boxLeft;
    top = boxTop;
    right = boxRight;
    bottom = boxBottom;
    if (left >= kScreenWidth) return false;
    for (int32_t k = 0; k < kTriangles; k++) {
        pathParameter[k] += 0.005;
        if (pathParameter[k] > 3) pathParameter[k] -= 3;
    }
    return true;
}

// Each triangle turns by where it stood on the path before this frame's step.
void Lines::Draw(uint32_t* pixels, int32_t rowLength) {
    float turns[kTriangles];
    for (int32_t k = 0; k < kTriangles; k++) turns[k] = path.Evaluate(pathParameter[k]).x;
    if (!StepFrame()) return;
    // The offset moves the box and the tube's centre; the box stays on the
    // screen (the lines are clipped to it).
    const int32_t clipLeft = std::max(left + offsetX, 0), clipTop = std::max(top + offsetY, 0);
    const int32_t clipRight = std::min(right + offsetX, kScreenWidth);
    const int32_t clipBottom = std::min(bottom + offsetY, kScreenHeight);
    if (clipLeft >= clipRight || clipTop >= clipBottom) return;
    const LineCanvas canvas = {pixels, rowLength, clipLeft, clipTop, clipRight, clipBottom, ramp};
    const float shiftedX = centreX + (float)offsetX, shiftedY = centreY + (float)offsetY;

    for (int32_t k = 0; k < kTriangles; k++) {
        float depth = (float)(100 - 10 * k);
        Matrix4 m;
        FromAngles(m, angleA, angleB, turns[k], 0.0f, 0.0f, 100.0f);

        // A vertex at or behind the viewer (depth below 1) would project far
        // off the screen or divide by zero: such a triangle is left out.
        bool inFront = true;
        for (Vertex& v : triangle) {
            v.z = depth;
            Vector4 p;
            Transform(m, Vector4{v.x, v.y, v.z, v.w}, p);
            if (!(p.z >= 1.0f)) {
                inFront = false;
                break;
            }
            v.screenX = nearbyintf(scale * p.x / p.z + shiftedX);
            v.screenY = nearbyintf(scale * p.y / p.z + shiftedY);
        }
        if (!inFront) continue;

        for (int32_t i = 0; i < 3; i++) {
            const Vertex& from = triangle[i];
            const Vertex& to = triangle[(i + 1) % 3];
            DrawRampLine(canvas, (int32_t)from.screenX, (int32_t)from.screenY, (int32_t)to.screenX,
                         (int32_t)to.screenY);
        }
    }
}

namespace {
// Every pixel a line plots lies within the box spanned by its clipped ends:
// the fraction steps are rounded down, so the minor axis never passes the far
// end, and the partner of a pair is at most that end.
inline void Plot(const LineCanvas& canvas, int32_t x, int32_t y, uint32_t colour) {
    canvas.pixels[y * canvas.rowLength + x] = colour;
}
}  // namespace

void DrawRampLine(const LineCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t left = canvas.left, top = canvas.top, right = canvas.right, bottom = canvas.bottom;
    const uint32_t* ramp = canvas.ramp;
    // Clip: move an outside end onto the edge it crosses, one edge at a time.
    // Each step moves the end along the line towards the other end, so a few
    // steps always settle; the bound only guards the loop.
    int32_t code0 = Outcode(x0, y0, left, top, right, bottom);
    int32_t code1 = Outcode(x1, y1, left, top, right, bottom);
    for (int32_t steps = 0; code0 != 0 || code1 != 0; steps++) {
        if ((code0 & code1) != 0 || steps == 16) return;
        if (code0 == 0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            std::swap(code0, code1);
        }
        if (code0 & kLeftOf) {
            y0 += (left - x0) * (y1 - y0) / (x1 - x0);
            x0 = left;
        } else if (code0 & kRightOf) {
            y0 += (right - 1 - x0) * (y1 - y0) / (x1 - x0);
            x0 = right - 1;
        } else if (code0 & kBelow) {
            x0 += (bottom - 1 - y0) * (x1 - x0) / (y1 - y0);
            y0 = bottom - 1;
        } else {
            x0 += (top - y0) * (x1 - x0) / (y1 - y0);
            y0 = top;
        }
        code0 = Outcode(x0, y0, left, top, right, bottom);
    }

    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    int32_t dx = x1 - x0;
    int32_t dy = y1 - y0;
    int32_t step = dx < 0 ? -1 : 1;
    int32_t adx = dx < 0 ? -dx : dx;
    const uint32_t full = ramp[31];

    Plot(canvas, x0, y0, full);
    if (dy == 0) {
        for (int32_t i = 1; i <= adx; i++) Plot(canvas, x0 + i * step, y0, full);
        return;
    }
    if (adx == 0) {
        for (int32_t i = 1; i <= dy; i++) Plot(canvas, x0, y0 + i, full);
        return;
    }
    if (adx == dy) {
        for (int32_t i = 1; i <= dy; i++) Plot(canvas, x0 + i * step, y0 + i, full);
        return;
    }

    // Anti-aliased: a 16-bit fraction of the minor axis; its top five bits
    // share the ramp between the pixel on the line and its neighbour.
    uint32_t fraction = 0;
    if (dy > adx) {
        uint32_t inc = ((uint32_t)adx << 16) / (uint32_t)dy;
        for (int32_t i = 0; i < dy - 1; i++) {
            fraction += inc;
            if (fraction >= 0x10000) {
                x0 += step;
                fraction -= 0x10000;
            }
            y0++;
            uint32_t w = fraction >> 11;
            Plot(canvas, x0 + step, y0, ramp[w]);
            Plot(canvas, x0, y0, ramp[31 - w]);
        }
    } else {
        uint32_t inc = ((uint32_t)dy << 16) / (uint32_t)adx;
        for (int32_t i = 0; i < adx - 1; i++) {
            fraction += inc;
            if (fraction >= 0x10000) {
                y0++;
                fraction -= 0x10000;
            }
            x0 += step;
            uint32_t w = fraction >> 11;
            Plot(canvas, x0, y0 + 1, ramp[w]);
            Plot(canvas, x0, y0, ramp[31 - w]);
        }
    }
    Plot(canvas, x1, y1, full);
}
