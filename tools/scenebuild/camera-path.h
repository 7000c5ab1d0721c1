// Checks a scene against QorvLogo's camera flight: its fourteen path keys
// (effects/QorvLogo/qorv-camera-path.h: Hermite splines with zero tangents,
// key i at i s), the rest from 13 s until 26 s, and the rise afterwards (the
// camera's y falls from -50 to -140, its angles stay). Every vertex of every drawn object is
// carried through the engine's own steps (the loader's move into the object's
// frame, the matrix stack, the view matrix) for every frame at 70 per second.
#pragma once

#include <string>

#include "Base/System/FlatEngine/ffl-format.h"

struct CameraPose {
    Vector3 position;
    Vector3 rotation;
};

// The camera at script time t (seconds), before the rise.
CameraPose QorvCameraAt(float t);

// The camera frames of the flight: path frames up to 26 s, then the rise
// frames until the camera stops.
std::vector<CameraPose> QorvCameraFrames();

struct PathReport {
    float nearestDepth;   // smallest camera-space z of any vertex in any frame
    float nearestTime;    // the frame's time (s)
    // Screen box (pixels) and depth range of all vertices in three held poses.
    struct Pose {
        const char* name;
        float t;
        float left, top, right, bottom;
        float nearDepth, farDepth;
    } poses[3];
};

// Fills the report. False with a fault when some vertex comes closer than
// minDepth to the camera's plane (or behind it) in some frame.
bool CheckQorvPath(const SceneFile& scene, float minDepth, PathReport& report, std::string& fault);
