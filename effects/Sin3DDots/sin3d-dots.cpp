#include "effects/Sin3DDots/sin3d-dots.h"

#include <cmath>
#include <cstring>

#include "Base/System/random.h"
#include "Base/System/rounding.h"

Sin3DDots::Sin3DDots(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom) {
    // Before the first turn: generation 0 a vertical line of dots, the trail
    // all on one point.
    for (int32_t k = 0; k < kPoints; k++) screen[0][k] = {160.0f, (float)(120 - k), 0};
    for (int32_t g = 1; g < kGenerations; g++)
        for (int32_t i = 0; i < kPoints; i++) screen[g][i] = {160.0f, 120.0f, 0};

    for (bool& stale : unwarped) stale = true;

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
    // Only what was worked out moves along: in unseen frames nothing is.
    for (int32_t g = kGenerations - 1; g > 0; g--) {
        unwarped[g] = unwarped[g - 1];
        if (!unwarped[g]) memcpy(warped[g], warped[g - 1], sizeof(warped[g]));
    }

    // The cloud stays within 5 * sqrt(3) of its centre, so the depth
    // v.z + 40 is always above 31.
    for (int32_t i = 0; i < kPoints; i++) {
        Vector3 v;
        Transform(turn, cloud[i], v);
        float depth = v.z + 40;
        screen[0][i].x = v.x * 256 / depth + 240;
        screen[0][i].y = v.y * 256 / depth + 170;
    }
    unwarped[0] = true;
}

// A dot's warped pixel depends only on its position, which moves down the
// trail unchanged: each is worked out once, the first time it is drawn,
// rather than once a frame for each of the seven generations it is drawn in,
// and never for positions that only pass through unseen frames (a --start
// run-up, the preview's replay).
void Sin3DDots::WarpGeneration(int32_t g) {
    for (int32_t i = 0; i < kPoints; i++) {
        const double x = screen[g][i].x;
        const double y = screen[g][i].y;
        double sx = x + 15 * sin(0.05 * x);
        double sy = y + 15 * cos(0.05 * y);
        warped[g][i] = kOffScreen;
        if (!(sx > 0 && sx < kScreenWidth && sy > 0 && sy < kScreenHeight)) continue;
        int32_t px = RoundSmallToInt32(sx);
        int32_t py = RoundSmallToInt32(sy);
        // Just below the right or bottom edge rounds onto it: dropped.
        if (px >= kScreenWidth || py >= kScreenHeight) continue;
        warped[g][i] = py << 16 | px;
    }
}

void Sin3DDots::Draw(uint32_t* pixels, int32_t rowLength) {
    for (int32_t g = 0; g < kGenerations; g++) {
        if (unwarped[g]) {
            WarpGeneration(g);
            unwarped[g] = false;
        }
        const uint32_t colour = screen.Colour(g);
        const int32_t* place = warped[g];
        for (int32_t i = 0; i < kPoints; i++) {
            const int32_t p = place[i];
            if (p == kOffScreen) continue;
            pixels[(p >> 16) * rowLength + (p & 0xFFFF)] = colour;
        }
    }
}
