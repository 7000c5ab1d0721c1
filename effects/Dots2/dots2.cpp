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
    // A sync track holds the spread ("Spread"): it stops growing and is the
    // value last handed, whichever instance took it.
    bool spreadHeld = false;
    float heldSpread = 0;
};
Dots2RunState shared;

// The sixteen places around the ellipse: angles 0, 0.41888, ... (the last one
// just short of a full turn, so it lands on the first one's pixel).
constexpr int32_t kPlaces = Dots2::kPlaces;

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

void Dots2::SetParameters(const char* text) {
    ReadIntParameter(text, kParameterNames[0], &state);
    float value = NAN;
    ReadFloatParameter(text, kParameterNames[1], &value);
    if (!std::isnan(value)) SetLive(0, LiveValue{.decimal = value});
}

void Dots2::SetLive(int32_t, LiveValue value) {
    shared.spreadHeld = true;
    shared.heldSpread = value.decimal;
}

void Dots2::Advance(double time) {
    if (shared.startTime == 0) shared.startTime = time;
    double a = 2 * (time - shared.startTime);

    points.Shift();
    placed.Shift();

    if (shared.spreadHeld) shared.spread = shared.heldSpread;
    else shared.spread += 0.0001;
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

// Generation g's points at their sixteen places each (TrailPixels keeps them).
void Dots2::PlaceGeneration(int32_t g, int32_t* place) const {
    const Ring& ring = TheRing();
    const TrailDot* dots = points[g];
    for (int32_t i = 0; i < kPoints; i++) {
        const double x = dots[i].x;
        const double y = dots[i].y;
        for (int32_t k = 0; k < kPlaces; k++) {
            int32_t& p = place[i * kPlaces + k];
            p = kTrailOffScreen;
            if (k >= ring.count) continue;
            double offsetX = x * ring.sine[k];
            double offsetY = y * ring.cosine[k];
            if (!(fabs(offsetX) < kFarOff && fabs(offsetY) < kFarOff)) continue;
            int32_t sx = 160 + RoundSmallToInt32(offsetX);
            int32_t sy = 120 + RoundSmallToInt32(offsetY);
            if (sx > 0 && sx < kScreenWidth && sy > 0 && sy < kScreenHeight) p = sy << 16 | sx;
        }
    }
}

void Dots2::Draw(uint32_t* pixels, int32_t rowLength) {
    placed.Draw(pixels, rowLength, points.Colours(), [this](int32_t g, int32_t* place) { PlaceGeneration(g, place); });
}
