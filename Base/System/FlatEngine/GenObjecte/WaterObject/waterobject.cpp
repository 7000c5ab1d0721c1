#include "Base/System/FlatEngine/GenObjecte/WaterObject/waterobject.h"

#include <cmath>
#include <cstring>

#include "Base/System/portable-math.h"

namespace {
const char* const kSource = "Base\\System\\FlatEngine\\GenObjecte\\WaterObject\\waterobject";

// The ripple clock of all water objects; a run never resets it (only a
// fresh start of the show does).
float waterClock = 0.0f;
}  // namespace

float WaterObject::Clock() { return waterClock; }
void WaterObject::ResetRunState() { waterClock = 0.0f; }

WaterObject::~WaterObject() { Release(); }

void WaterObject::Release() {
    FreeObjectMemory(restVertices, kSource, __LINE__);
    FreeObjectMemory(waves, kSource, __LINE__);
    restVertices = nullptr;
    waves = nullptr;
}

void WaterObject::Generate() {
    if (vertexCount <= 0) return;
    restVertices = static_cast<Vertex*>(AllocObjectMemory((int64_t)vertexCount * sizeof(Vertex), kSource, __LINE__));
    waves = static_cast<Wave*>(AllocObjectMemory((int64_t)vertexCount * sizeof(Wave), kSource, __LINE__));
    memcpy(restVertices, vertices, (size_t)vertexCount * sizeof(Vertex));
    for (int32_t i = 0; i < vertexCount; i++) {
        float x = vertices[i].position.x, y = vertices[i].position.y, z = vertices[i].position.z;
        // A vertex on the z axis (or at the origin) has no direction to take a
        // phase from: its phase is 0, as for a vertex at y = 0.
        float across = std::sqrt(x * x + y * y);
        float length = std::sqrt(x * x + y * y + z * z);
        Wave& wave = waves[i];
        wave.phaseA = across > 0.0f ? std::sinh(y / across) : 0.0f;
        // The C libraries differ in cosh's last bit, which the ripple's factor
        // of 200 makes visible: the browser build must compute the same.
        wave.phaseB = length > 0.0f ? PortableCoshf(z / length) : 1.0f;
        wave.x = x;
        wave.y = y;
        wave.z = z;
        wave.w = 1.0f;
    }
}

void WaterObject::Update() {
    for (int32_t i = 0; i < vertexCount; i++) {
        const Wave& wave = waves[i];
        const Vector4& rest = restVertices[i].position;
        float m = (float)(std::sin((double)(wave.phaseB * wave.phaseA) * 200.0 + waterClock) * 0.1);
        vertices[i].position = {rest.x + m * wave.x, rest.y + m * wave.y, rest.z + m * wave.z, 1.0f};
    }
    UpdateFaceNormals();
    waterClock += 0.041f;
}

void WaterObject::StepUnseen() { waterClock += 0.041f; }
