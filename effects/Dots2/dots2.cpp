#include "effects/Dots2/dots2.h"

#include <cmath>

#include "Base/System/params.h"
#include "Base/System/rounding.h"

namespace {

// Shared by every Dots2 for the whole run; these are the values at the start
// of a run (ResetEffectRunState puts them back).
struct Dots2RunState {
    double startTime = 0;   // script time of the first Advance; 0: not yet set
    float spread = 0.013f;  // of the points along the curve
};
Dots2RunState shared;

// The sixteen places around the ellipse: angles 0, 0.41888, ... (the last one
// just short of a full turn, so it lands on the first one's pixel).
constexpr int32_t kPlaces = 16;

struct Ring {
    double sine[kPlaces];
    double cosine[kPlaces];
    int32_t count;
};

const Ring& TheRing() {
    static const Ring ring = [] {
        Ring r{};
        r.count = 0;
        for (double theta = 0; theta < 6.2831852; theta += 0.4188790133333333) {
            r.sine[r.count] = sin(theta);
            r.cosine[r.count] = cos(theta);
            r.count++;
        }
        return r;
    }();
    return ring;
}

// Offsets this far out land off the screen whatever their rounding; they are
// dropped before they are converted to integers (so are NaNs).
constexpr double kFarOff = 1024.0;

}  // namespace

Dots2::Dots2(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    for (int32_t g = 0; g < kGenerations; g++)
        for (int32_t i = 0; i < kPoints; i++) points[g][i] = {160, 120, 0};
}

Dots2::~Dots2() {}

void Dots2::ResetRunState() { shared = Dots2RunState{}; }

void Dots2::SetParameters(const char* text) { ReadIntParameter(text, kParameterNames[0], &state); }

void Dots2::Advance(double time) {
    if (shared.startTime == 0) shared.startTime = time;
    double a = 2 * (time - shared.startTime);

    points.Shift();

    shared.spread += 0.0001;
    Point* current = points[0];
    if (state == 0) {
        double c = cos(a);
        double l = sin(0.021 * a);
        for (int32_t i = 0; i < kPoints; i++) {
            float y = (float)(100 * (l + sin(0.00876 * i) * sin(0.036 * i + c)));
            float spread = shared.spread * (float)i;
            current[i].y = y;
            current[i].x = (float)(80 * cos(a + spread) * (1 - 0.01 * y));
        }
    } else {
        for (int32_t i = 0; i < kPoints; i++) {
            current[i].y -= current[i].vy;
            current[i].vy += 0.5f;
        }
    }
}

void Dots2::Draw(uint32_t* pixels, int32_t rowLength) {
    // The ring in locals: a store to the frame could, as far as the compiler
    // knows, change it, and it would be read again for every dot.
    const Ring& ring = TheRing();
    const int32_t places = ring.count;
    double sine[kPlaces], cosine[kPlaces];
    for (int32_t k = 0; k < places; k++) sine[k] = ring.sine[k], cosine[k] = ring.cosine[k];
    for (int32_t g = 0; g < kGenerations; g++) {
        const uint32_t colour = points.Colour(g);
        const TrailDot* dots = points[g];
        for (int32_t i = 0; i < kPoints; i++) {
            const double x = dots[i].x;
            const double y = dots[i].y;
            for (int32_t k = 0; k < places; k++) {
                double offsetX = x * sine[k];
                double offsetY = y * cosine[k];
                if (!(fabs(offsetX) < kFarOff && fabs(offsetY) < kFarOff)) continue;
                int32_t sx = 160 + RoundSmallToInt32(offsetX);
                int32_t sy = 120 + RoundSmallToInt32(offsetY);
                if (sx > 0 && sx < kScreenWidth && sy > 0 && sy < kScreenHeight)
                    pixels[sy * rowLength + sx] = colour;
            }
        }
    }
}
