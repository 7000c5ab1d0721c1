/*
 * Fills the fourteen camera keys in four groups of fixed values, each key with zero tangents, and
 * steps the rise that follows the path.
 */
#include "effects/QorvLogo/qorv-camera-path.h"

void FillQorvPaths(Spline3D& positions, Spline3D& rotations) {
    for (int32_t i = 0; i < kQorvPathKeys; i++) {
        Point3 position, rotation;
        if (i == 0) {
            position = {100, -10, -200};
            rotation = {1.57075f, -0.5f, 0};
        } else if (i <= 4) {
            position = {100, -11, -200};
            rotation = {1.57075f, -0.5f, 0};
        } else if (i <= 12) {
            position = {150, -50, 0};
            rotation = {1.57075f, -0.6f, 0};
        } else {
            position = {190, -50, -80};
            rotation = {3.1415925f, -0.1f, -0.2f};
        }
        positions.Keys()[i] = {position, {0, 0, 0}};
        rotations.Keys()[i] = {rotation, {0, 0, 0}};
    }
}

void QorvRiseStep(float* y, float* speed) {
    *speed += 0.05f;
    *y -= *speed;
    // Clamps at the top. For example, y = -139.9 with speed 0.06: the speed becomes 0.11, y
    // becomes -140.01, and is set back to -140.
    if (*y < kQorvRiseTop) *y = kQorvRiseTop;
}
