// "QorvLogo": the logo scene "qorv_final.ffl", lit by one white light and seen
// by a camera that flies a fixed path (qorv-camera-path.h) until
// "TimeToDisplay" and then rises, faster every frame, until the logo drops out
// of view. Drawing, keys and object animation are FlatWorld's.
#pragma once

#include <cstdint>

#include "Base/System/FlatEngine/FlatWorld.h"
#include "Base/System/spline.h"
#include "effects/QorvLogo/qorv-camera-path.h"

class QorvLogo : public FlatWorld {
public:
    QorvLogo(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Up to timeToDisplay the camera follows the paths at parameter t; after
    // it the camera rises from where the path left it (state shared by all
    // instances: a later instance goes on rising from there).
    void Advance(double time) override;
    // "TimeToDisplay": seconds, decimal (26 by default); then FlatWorld's.
    void SetParameters(const char* text) override;
    // The live parameters are FlatWorld's (camera and object turns, the
    // first material).
    static constexpr const char* kParameterNames[] = {
        "TimeToDisplay", "ObjectGenerator", "PolyGenerator", "Scene",    "CameraTurnX", "CameraTurnY", "CameraTurnZ",
        "ObjectTurnX",   "ObjectTurnY",     "ObjectTurnZ",   "Diffuse",  "Specular",    "Strength"};
    static constexpr EffectFacts kFacts{
        .name = "QorvLogo", .layerType = 2, .parameterNames = kParameterNames, .live = FlatWorld::kLive};
    // Puts the state shared by every instance back to its start (see
    // effects/run-state.h).
    static void ResetRunState();

    static constexpr const char* kSceneName = "qorv_final.ffl";

    Object* logo;          // the scene's last object; owned by the FlatWorld part
    Camera* camera;        // owned by the FlatWorld part's camera list
    float timeToDisplay = kQorvDefaultTimeToDisplay;

private:
    Spline3D positionPath{kQorvPathKeys};
    Spline3D rotationPath{kQorvPathKeys};
};
