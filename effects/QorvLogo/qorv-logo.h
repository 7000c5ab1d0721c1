// "QorvLogo": the logo scene "qorv_final.ffl", lit by one white light and seen
// by a camera that flies a fixed path (14 keys, one per second) until
// "TimeToDisplay" and then rises, faster every frame, until the logo drops out
// of view. Drawing, keys and object animation are FlatWorld's.
#pragma once

#include <cstdint>

#include "Base/System/FlatEngine/FlatWorld.h"
#include "Base/System/spline.h"

class QorvLogo : public FlatWorld {
public:
    QorvLogo(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Up to timeToDisplay the camera follows the paths at parameter t; after
    // it the camera rises from where the path left it (state shared by all
    // instances: a later instance goes on rising from there).
    void Advance(double time) override;
    // "TimeToDisplay": seconds, decimal (26 by default); then FlatWorld's.
    void SetParameters(const char* text) override;
    static constexpr const char* kParameterNames[] = {"TimeToDisplay", "ObjectGenerator",
                                                      "PolyGenerator", "Scene"};

    static constexpr const char* kSceneName = "qorv_final.ffl";

    // The camera's 14 path keys, key i reached at parameter i, all tangents
    // zero: positions and angles. Also used by the scene builder to check a
    // logo against the flight.
    static void FillPaths(Spline3D& positions, Spline3D& rotations);

    // The rise after the path, one step a frame: the speed grows by 0.05 and
    // y falls by it, never past kRiseTop. The speed starts at kRiseStartSpeed.
    static constexpr float kRiseTop = -140.0f, kRiseStartSpeed = 0.01f;
    static void RiseStep(float* y, float* speed);

    static constexpr float kDefaultTimeToDisplay = 26.0f;  // seconds

    Object* logo;          // the scene's last object; owned by the FlatWorld part
    Camera* camera;        // owned by the FlatWorld part's camera list
    float timeToDisplay = kDefaultTimeToDisplay;

private:
    Spline3D positionPath{14};
    Spline3D rotationPath{14};
};
