#include "effects/Sin3DDots/sin3d-dots.h"

#include <cmath>

#include "Base/System/random.h"
#include "Base/System/rounding.h"

Sin3DDots::Sin3DDots(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    // Before the first turn: generation 0 a vertical line of dots, the trail
    // all on one point.
    for (int32_t k = 0; k < kPoints; k++) screen[0][k] = {160.0f, (float)(120 - k), 0};
    for (int32_t g = 1; g < kGenerations; g++)
        for (int32_t i = 0; i < kPoints; i++) screen[g][i] = {160.0f, 120.0f, 0};


    SeedRand(42);
    for (Vector3& p : cloud) {
        p.x = (float)Rand() * 10 / 32768 - 5;
        p.y = (float)Rand() * 10 / 32768 - 5;
        p.z = (float)Rand() * 10 / 32768 - 5;
    }
}

Sin3DDots::~Sin3DDots() {}

void Sin3DDots::Advance(double) {
    angleA += 0.01;
    angleB += 0.009;
    angleC += 0.015;
    Matrix3 turn;
    FromAngles(turn, angleA, angleB, angleC);

    screen.Shift();
    warped.Shift();

    // The cloud stays within 5 * sqrt(3) of its centre, so the depth
    // v.z + 40 is always above 31.
    for (int32_t i = 0; i < kPoints; i++) {
        Vector3 v;
        Transform(turn, cloud[i], v);
        float depth = v.z + 40;
        screen[0][i].x = v.x * 256 / depth + 240;
        screen[0][i].y = v.y * 256 / depth + 170;
    }
}

// Generation g's dots through the warp (TrailPixels keeps them).
void Sin3DDots::WarpGeneration(int32_t g, int32_t* warped) const {
    for (int32_t i = 0; i < kPoints; i++) {
        const double x = screen[g][i].x;
        const double y = screen[g][i].y;
        double sx = x + 15 * sin(0.05 * x);
        double sy = y + 15 * cos(0.05 * y);
        warped[i] = kTrailOffScreen;
        if (!(sx > 0 && sx < kScreenWidth && sy > 0 && sy < kScreenHeight)) continue;
        int32_t px = RoundSmallToInt32(sx);
        int32_t py = RoundSmallToInt32(sy);
        // Just below the right or bottom edge rounds onto it: dropped.
        if (px >= kScreenWidth || py >= kScreenHeight) continue;
        warped[i] = py << 16 | px;
    }
}

void Sin3DDots::Draw(uint32_t* pixels, int32_t rowLength) {
    warped.Draw(pixels, rowLength, screen.Colours(), [this](int32_t g, int32_t* out) { WarpGeneration(g, out); });
}
