// An object whose vertices swing back and forth along their own position
// vectors (by up to a tenth of their length) in a travelling ripple. The
// ripple's clock is shared by every water object of the program and moves on
// with each Update of any of them.
#pragma once

#include "Base/System/FlatEngine/Object.h"

class WaterObject : public Object {
public:
    ~WaterObject() override;

    // Keeps the loaded vertices as the rest shape and gives each vertex its
    // two phases.
    void Generate() override;
    // Moves every vertex, recomputes the face normals, and advances the
    // shared clock by 0.041.
    void Update() override;
    // The shared clock moves on alone: the vertices follow it at the next Update.
    void StepUnseen() override;
    void Release() override;

    struct Wave {
        float phaseA, phaseB;
        float x, y, z, w;  // the rest position, w = 1
    };

    Vertex* restVertices = nullptr;  // one per vertex, as loaded
    Wave* waves = nullptr;           // one per vertex

    static float Clock();  // the shared ripple clock, 0 at start
    static void ResetRunState();  // the clock back to 0 (see effects/run-state.h)
};
