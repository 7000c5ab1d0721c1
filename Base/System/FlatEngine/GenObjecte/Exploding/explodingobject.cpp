/*
 * Turns a loaded mesh into flying shards. Generate runs once after the mesh is filled and gives
 * each loaded face three private vertices, a copy with opposite winding, a centroid, one of kSpins
 * shared spin matrices and a velocity, all from a fixed seed. Update turns each shard's rest
 * vertices by its spin matrix, adds the centroid, rebuilds both faces' normals, then moves the
 * shards. StepUnseen advances the same angles and centroids without rebuilding the mesh.
 */
#include "Base/System/FlatEngine/GenObjecte/Exploding/explodingobject.h"

#include <cmath>

namespace {
const char* const kSource = "Base\\System\\FlatEngine\\GenObjecte\\Exploding\\explodingobject";
}  // namespace

ExplodingObject::~ExplodingObject() { Release(); }

// The pointers are nulled so that a later Release, such as the destructor's after an explicit
// call, is handed null rather than freed blocks.
void ExplodingObject::Release() {
    FreeObjectMemory(restVertices, kSource, __LINE__);
    FreeObjectMemory(shards, kSource, __LINE__);
    FreeObjectMemory(reversedIndices, kSource, __LINE__);
    restVertices = nullptr;
    shards = nullptr;
    reversedIndices = nullptr;
}

// Next is scaled by 1/32767: a Next of 16384 gives about 0.5.
float ExplodingObject::Fraction() { return (float)(random.Next() * (1.0 / 32767.0)); }

void ExplodingObject::Generate() {
    const int32_t loadedFaces = faceCount;
    // Each loaded face becomes two, a front at 2j and a back at 2j+1, both copied from face j.
    Face* doubled = static_cast<Face*>(AllocObjectMemory((int64_t)loadedFaces * 2 * sizeof(Face), kSource, __LINE__));
    for (int32_t j = 0; j < loadedFaces; j++) doubled[2 * j] = doubled[2 * j + 1] = faces[j];
    FreeObjectMemory(faces, kSource, __LINE__);
    faces = doubled;

    restVertices =
        static_cast<Vertex*>(AllocObjectMemory((int64_t)loadedFaces * 3 * sizeof(Vertex), kSource, __LINE__));
    shards = static_cast<Shard*>(AllocObjectMemory((int64_t)loadedFaces * sizeof(Shard), kSource, __LINE__));
    reversedIndices =
        static_cast<int32_t*>(AllocObjectMemory((int64_t)loadedFaces * 3 * sizeof(int32_t), kSource, __LINE__));
    // With a fixed seed, the spin choices, speeds and jitter come out the same on every load.
    random.state = 42;

    for (int32_t j = 0; j < loadedFaces; j++) {
        Face& front = faces[2 * j];
        Face& back = faces[2 * j + 1];
        Vector4 sum = {0, 0, 0, 0};
        for (int32_t k = 0; k < 3; k++) {
            const Vertex& v = vertices[front.indices[k]];
            sum.x += v.position.x;
            sum.y += v.position.y;
            sum.z += v.position.z;
            // Each shard keeps private copies of its three corners, and the front face is
            // renumbered to them, so no vertex is shared between shards.
            restVertices[3 * j + k] = v;
            front.indices[k] = 3 * j + k;
        }
        // indices is a pointer that both copies still share with the loaded face, so the back face
        // gets its own triple before its opposite winding is written.
        back.indices = reversedIndices + 3 * j;
        back.indices[0] = 3 * j + 2;
        back.indices[1] = 3 * j + 1;
        back.indices[2] = 3 * j;

        Shard& shard = shards[j];
        // The centroid is the mean of the three corners: their sum times 1/3.
        shard.centroid = {sum.x * 0.33333334f, sum.y * 0.33333334f, sum.z * 0.33333334f, 1.0f};
        shard.spinIndex = random.Next() % kSpins;
        // Outwards from the object's origin; a shard centred on the origin
        // only gets the random jitter.
        float length = std::sqrt(shard.centroid.x * shard.centroid.x +
                                 shard.centroid.y * shard.centroid.y +
                                 shard.centroid.z * shard.centroid.z);
        // The outward speed is Fraction times 2, and each axis then gets (Fraction - 0.5) * 0.5,
        // within ±0.25 for a Fraction between 0 and 1.
        float speed = Fraction() * 2.0f;
        Vector4 velocity = {0, 0, 0, 1.0f};
        if (length > 0.0f) {
            velocity.x = shard.centroid.x / length * speed;
            velocity.y = shard.centroid.y / length * speed;
            velocity.z = shard.centroid.z / length * speed;
        }
        velocity.x += (Fraction() - 0.5f) * 0.5f;
        velocity.y += (Fraction() - 0.5f) * 0.5f;
        velocity.z += (Fraction() - 0.5f) * 0.5f;
        shard.velocity = velocity;
        for (int32_t k = 0; k < 3; k++) {
            // Rest vertices are kept relative to the centroid, so the spin turns each shard about
            // its own centre.
            Vector4& rest = restVertices[3 * j + k].position;
            rest.x -= shard.centroid.x;
            rest.y -= shard.centroid.y;
            rest.z -= shard.centroid.z;
        }
    }

    FreeObjectMemory(vertices, kSource, __LINE__);
    // The new vertex array holds three vertices per shard, and Update fills it from the rest
    // vertices and the centroids.
    vertices = static_cast<Vertex*>(AllocObjectMemory((int64_t)loadedFaces * 3 * sizeof(Vertex), kSource, __LINE__));
    vertexCount = 3 * loadedFaces;
    // faceCount now counts front and back faces; Update and MoveShards halve it to get the shard
    // count.
    faceCount = 2 * loadedFaces;
    for (int32_t k = 0; k < kSpins; k++) {
        angleX[k] = angleY[k] = angleZ[k] = 0.0f;
        SetIdentity(spin[k]);
    }
}

void ExplodingObject::Update() {
    TurnSpins();
    // The spin matrices are rebuilt from the angles on each Update and are shared by every shard
    // with the same spinIndex.
    for (int32_t k = 0; k < kSpins; k++) FromAngles(spin[k], angleX[k], angleY[k], angleZ[k], 0.0f, 0.0f, 0.0f);
    const int32_t shardCount = faceCount / 2;
    for (int32_t j = 0; j < shardCount; j++) {
        Shard& shard = shards[j];
        for (int32_t k = 0; k < 3; k++) {
            Vector4 v;
            Transform(spin[shard.spinIndex], restVertices[3 * j + k].position, v);
            vertices[3 * j + k].position = {v.x + shard.centroid.x, v.y + shard.centroid.y,
                                            v.z + shard.centroid.z, 1.0f};
        }
        Vector4 n = UnitNormal(vertices[3 * j].position, vertices[3 * j + 1].position,
                               vertices[3 * j + 2].position);
        faces[2 * j].normal = n;
        // The back face's normal is the front's negated, matching its reversed winding.
        faces[2 * j + 1].normal = {-n.x, -n.y, -n.z, 1.0f};
    }
    // Shards move after the mesh is built, so the drawn positions trail the centroids by one step.
    MoveShards();
}

// The spin matrices and the mesh are rebuilt from the angles and the
// centroids by the next Update.
void ExplodingObject::StepUnseen() {
    TurnSpins();
    MoveShards();
}

void ExplodingObject::TurnSpins() {
    // The generator is reseeded on every call, so each spin gains the same increments every time:
    // a steady rate rather than a random walk.
    random.state = 9182;
    for (int32_t k = 0; k < kSpins; k++) {
        angleX[k] += Fraction() * 0.02f;
        angleY[k] += Fraction() * 0.02f;
        angleZ[k] += Fraction() * 0.02f;
        // Each angle is wrapped by subtracting 360 once it passes 360.
        if (angleX[k] > 360.0f) angleX[k] -= 360.0f;
        if (angleY[k] > 360.0f) angleY[k] -= 360.0f;
        if (angleZ[k] > 360.0f) angleZ[k] -= 360.0f;
    }
}

void ExplodingObject::MoveShards() {
    const int32_t shardCount = faceCount / 2;
    for (int32_t j = 0; j < shardCount; j++) {
        Shard& shard = shards[j];
        shard.centroid.x += shard.velocity.x;
        shard.centroid.y += shard.velocity.y;
        shard.centroid.z += shard.velocity.z;
        // Every call damps the velocity by 1% and lowers y by another 0.01, so a y velocity of 0.5
        // becomes 0.485.
        shard.velocity.x *= 0.99f;
        shard.velocity.z *= 0.99f;
        shard.velocity.y = shard.velocity.y * 0.99f - 0.01f;
    }
}
