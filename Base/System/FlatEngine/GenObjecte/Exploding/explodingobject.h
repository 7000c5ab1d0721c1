// An object that breaks its mesh into single triangles ("shards") which fly
// away from the object's origin while they tumble, slowing down and falling
// along -y of the object's frame. Every shard is drawn from both sides.
#pragma once

#include <cstdint>

#include "Base/System/FlatEngine/Object.h"
#include "Base/System/random.h"

class ExplodingObject : public Object {
public:
    ~ExplodingObject() override;

    // Turns loaded face j into faces 2j (as loaded) and 2j + 1 (reversed),
    // both on three vertices of their own; sets each shard's centroid, spin
    // matrix and velocity from a private sequence seeded with 42, so objects
    // made from the same data move alike.
    void Generate() override;
    // One step: the ten spin matrices turn on, every shard is rebuilt from its
    // rest corners, moved by its velocity, which decays by 1% and gains a
    // pull of 0.01 along -y.
    void Update() override;
    // The angles turn on and the shards move, as in Update.
    void StepUnseen() override;
    void Release() override;

    struct Shard {
        Vector4 centroid;  // object frame, w = 1
        Vector4 velocity;  // per update, w = 1
        int32_t spinIndex; // 0..9
    };

    static constexpr int32_t kSpins = 10;

    Vertex* restVertices = nullptr;  // three per shard, relative to its centroid
    Shard* shards = nullptr;         // one per loaded face
    int32_t* reversedIndices = nullptr;  // the index triples of the odd faces
    RandomState random;
    float angleX[kSpins] = {}, angleY[kSpins] = {}, angleZ[kSpins] = {};  // radians
    Matrix4 spin[kSpins];

private:
    float Fraction();  // 0..1 from the private sequence
    void TurnSpins();   // each angle on by its step from the reseeded sequence
    void MoveShards();  // each centroid on by its velocity, which decays and falls
};
