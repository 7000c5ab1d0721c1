/*
 * Implements the shared object machinery: memory blocks from the memory manager, face normals,
 * projection of vertices to the screen, back-face marking, key stepping, and the camera, light and
 * material-table setters. UpdateVisibility reads only the screen positions that Project writes, so
 * Project must run first for the same camera. UpdateFaceNormals reads only object-frame positions.
 * Animate and the destructor both walk the children list recursively.
 */
#include "Base/System/FlatEngine/Object.h"

#include <cmath>
#include <cstring>

#include "Base/System/memory.h"

namespace {
const char* const kSource = "Base\\System\\FlatEngine\\Object";

}  // namespace

void* AllocObjectMemory(int64_t bytes, const char* source, int32_t line) {
    // The limit matches the int32_t size the memory manager takes, so the cast on the Alloc call
    // is exact only after this test.
    if (bytes < 0 || bytes > INT32_MAX) FatalError("3D object too large (%lld bytes)", (long long)bytes);
    if (bytes == 0) return nullptr;
    void* block = gMemoryManager.Alloc((int32_t)bytes, source, line);
    memset(block, 0, (size_t)bytes);
    return block;
}

void FreeObjectMemory(void* block, const char* source, int32_t line) {
    if (block) gMemoryManager.Free(block, source, line);
}

Vector4 UnitNormal(const Vector4& a, const Vector4& b, const Vector4& c) {
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    float nx = uy * vz - uz * vy;
    float ny = uz * vx - ux * vz;
    float nz = ux * vy - uy * vx;
    float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as !(length > 0), so a NaN length yields the zero normal as well as a zero length
    // does. Example: a = (0,0,0), b = (1,0,0), c = (0,1,0) gives n = (0,0,1) and length 1.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 1.0f};
    return {nx / length, ny / length, nz / length, 1.0f};
}

Object::Object() { SetIdentity(worldInverse); }

Object::~Object() {
    // Each child's destructor clears its own subtree first. The list is cleared after the loop so
    // that it keeps no pointer to a deleted child.
    for (Object* child = children.First(); child; child = children.Next()) delete child;
    children.Clear();
    // AllocateKeys allocates a key array only for a positive count, so the count guards a pointer
    // that is otherwise null.
    if (positionKeyCount > 0) FreeObjectMemory(positionKeys, kSource, __LINE__);
    if (rotationKeyCount > 0) FreeObjectMemory(rotationKeys, kSource, __LINE__);
    FreeObjectMemory(indexBlock, kSource, __LINE__);
    FreeObjectMemory(faces, kSource, __LINE__);
    FreeObjectMemory(vertices, kSource, __LINE__);
}

void Object::AllocateMesh(int32_t vertices_, int32_t faces_) {
    vertexCount = vertices_;
    faceCount = faces_;
    vertices = static_cast<Vertex*>(AllocObjectMemory((int64_t)vertices_ * sizeof(Vertex), kSource, __LINE__));
    faces = static_cast<Face*>(AllocObjectMemory((int64_t)faces_ * sizeof(Face), kSource, __LINE__));
    indexBlock = static_cast<int32_t*>(AllocObjectMemory((int64_t)faces_ * 3 * sizeof(int32_t), kSource, __LINE__));
    // With faces_ = 0 the index block is null and the loop touches no face.
    for (int32_t i = 0; i < faces_; i++) faces[i].indices = indexBlock + 3 * i;
}

void Object::UpdateFaceNormals() {
    for (int32_t i = 0; i < faceCount; i++) {
        Face& f = faces[i];
        f.normal = UnitNormal(vertices[f.indices[0]].position, vertices[f.indices[1]].position,
                              vertices[f.indices[2]].position);
    }
}

void Object::AllocateKeys(int32_t positionKeys_, int32_t rotationKeys_) {
    positionKeyCount = positionKeys_;
    rotationKeyCount = rotationKeys_;
    if (positionKeys_ > 0)
        positionKeys = static_cast<Key*>(AllocObjectMemory((int64_t)positionKeys_ * sizeof(Key), kSource, __LINE__));
    if (rotationKeys_ > 0)
        rotationKeys = static_cast<Key*>(AllocObjectMemory((int64_t)rotationKeys_ * sizeof(Key), kSource, __LINE__));
    // With a count of 0 the cursor is null, and Animate tests the count before it reads the
    // cursor.
    positionCursor = positionKeys;
    rotationCursor = rotationKeys;
}

void Object::Project(const Camera& camera, const Matrix4& world) {
    Matrix4 m;
    Multiply(camera.view, world, m);
    for (int32_t i = 0; i < vertexCount; i++) {
        Vertex& v = vertices[i];
        Vector4 p;
        Transform(m, v.position, p);
        // Written as !(p.z > 0), so a NaN depth is also treated as not drawable.
        if (!(p.z > 0.0f)) {
            // At or behind the camera: no division, and the rasterizer drops
            // every face that uses this vertex.
            v.screenX = camera.centreX;
            v.screenY = camera.centreY;
            v.depth = -1;
            continue;
        }
        // Example: focal 125, centre (160, 100) and p = (1, -2, 4) give screen (191.25, 37.5).
        v.screenX = camera.centreX + camera.focal * p.x / p.z;
        v.screenY = camera.centreY + camera.focal * p.y / p.z;
        // Depths from 2147483647 up are clamped, because the rounded value would not fit an
        // int32_t. For example, p.z = 3.6 gives depth 4.
        v.depth = p.z >= 2147483647.0f ? INT32_MAX : (int32_t)std::lrint(p.z);
    }
}

void Object::UpdateVisibility() {
    for (int32_t i = 0; i < faceCount; i++) {
        Face& f = faces[i];
        const Vertex& a = vertices[f.indices[0]];
        const Vertex& b = vertices[f.indices[1]];
        const Vertex& c = vertices[f.indices[2]];
        // turn is the z part of the cross product of the screen edges a→b and b→c. a = (0,0), b =
        // (0,10), c = (10,10) gives 100 (visible). a = (0,0), b = (10,0), c = (10,10) gives -100
        // (hidden).
        float turn = (b.screenY - a.screenY) * (c.screenX - b.screenX) -
                     (b.screenX - a.screenX) * (c.screenY - b.screenY);
        f.visible = turn >= 0.0f ? 1 : 0;
    }
}

void Object::Animate(double time) {
    if (enabled == 0) return;
    // Once the cursor reaches the last key it stays there, so that key's value is written again on
    // every later call. A jump in time past several keys is caught up one key per call.
    if (positionKeyCount > 0 && positionCursor->time < time) {
        position.x = positionCursor->x;
        position.y = positionCursor->y;
        position.z = positionCursor->z;
        if (positionCursor != positionKeys + positionKeyCount - 1) positionCursor++;
    }
    if (rotationKeyCount > 0 && rotationCursor->time < time) {
        rotation[0] = rotationCursor->x;
        rotation[1] = rotationCursor->y;
        rotation[2] = rotationCursor->z;
        if (rotationCursor != rotationKeys + rotationKeyCount - 1) rotationCursor++;
    }
    // Children are stepped after their parent with the same time, and only when the parent is
    // enabled.
    for (Object* child = children.First(); child; child = children.Next()) child->Animate(time);
}

Camera::Camera(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float fov)
    : x0(x0), y0(y0), x1(x1), y1(y1) {
    // Integer halves: x0 = 0 and x1 = 321 give centreX = 160.
    centreX = (float)(x0 + (x1 - x0) / 2);
    centreY = (float)(y0 + (y1 - y0) / 2);
    float across = (float)(x1 - x0) * (1.0f / fov);
    float down = (float)(y1 - y0) * (1.0f / fov);
    // Example: a 320 x 200 viewport with fov 1.6 gives across 200 and down 125, so focal is 125
    // and the field fits the shorter side.
    focal = across < down ? across : down;
    SetIdentity(view);
}

void Camera::SetPosition(float x, float y, float z) {
    position[0] = x;
    position[1] = y;
    position[2] = z;
}

void Camera::SetRotation(float x, float y, float z) {
    rotation[0] = x;
    rotation[1] = y;
    rotation[2] = z;
}

void Camera::BuildViewMatrix() {
    FromAngles(view, rotation[0], rotation[1], rotation[2], -position[0], -position[1], -position[2]);
}

void Light::SetPosition(float x, float y, float z, float range) {
    position = {x, y, z, 1.0f};
    // Only the square is kept, so a negative range gives the same value as its positive.
    rangeSquared = range * range;
}

int32_t MaterialTable::Add() {
    if (count >= kCapacity) FatalError("More than %d materials in one 3D scene", kCapacity);
    // Add does not reset the record it hands out. After Clear, a reused slot keeps its earlier
    // values until the caller writes them.
    return count++;
}
