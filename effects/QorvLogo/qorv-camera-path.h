// QorvLogo's camera flight, shared by the effect and the scene builder (which
// checks a logo scene against it): fourteen path keys, key i reached at
// parameter i with all tangents zero, followed up to "TimeToDisplay" and then
// left for the rise. Pure: no services, no allocation beyond the splines'.
#pragma once

#include <cstdint>

#include "Base/System/spline.h"

constexpr int32_t kQorvPathKeys = 14;
constexpr float kQorvDefaultTimeToDisplay = 26.0f;  // seconds

// Writes the positions and angles (radians) of the fourteen keys into two
// splines of kQorvPathKeys keys.
void FillQorvPaths(Spline3D& positions, Spline3D& rotations);

// The rise after the path, one step a frame: the speed grows by 0.05 and y
// falls by it, never past kQorvRiseTop. The speed starts at kQorvRiseStartSpeed.
constexpr float kQorvRiseTop = -140.0f, kQorvRiseStartSpeed = 0.01f;
void QorvRiseStep(float* y, float* speed);
