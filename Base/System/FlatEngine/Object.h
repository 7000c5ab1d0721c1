// The things a FlatEngine scene is made of: polygon objects in a hierarchy,
// cameras, point lights and materials.
//
// Screen coordinates are pixels, x right and y down; camera space has z
// growing away from the viewer. Every array of an object comes from the
// memory manager and belongs to the object.
#pragma once

#include <cstdint>

#include "Base/System/FlatEngine/vecmath.h"
#include "Base/System/utils.h"

class Camera;

struct Vertex {
    Vector4 position;        // in the object's own frame, w = 1
    float screenX, screenY;  // projected pixel position, written by Project
    // Camera-space z rounded to the nearest integer, written by Project. A
    // vertex that cannot be drawn (at or behind the camera) gets -1, so the
    // rasterizer drops every face that uses it.
    int32_t depth;
};

struct Face {
    float r, g, b;     // the lit colour, 0..1 after lighting (1 at most)
    uint8_t visible;   // 1 when turned towards the viewer, written by UpdateVisibility
    int32_t* indices;  // three vertex indices, into the owning object's index block
    Vector4 normal;    // unit normal in the object's frame, w = 1
    int32_t mode;      // fill: 0 solid, 1 saturating add, 2 saturating subtract
};

struct Key {
    double time;    // seconds
    float x, y, z;  // the value the key sets
};

// The unit vector of (b - a) x (c - a), w = 1; a zero vector (and w = 1) when
// the three points span no area.
Vector4 UnitNormal(const Vector4& a, const Vector4& b, const Vector4& c);

// Object memory, shared by every kind of object: a memory-manager block of
// bytes, cleared, charged to source:line; null for 0 bytes. A negative size or
// one past 31 bits is fatal. Freeing null does nothing.
void* AllocObjectMemory(int64_t bytes, const char* source, int32_t line);
void FreeObjectMemory(void* block, const char* source, int32_t line);

// A polygon object. Children are owned: deleting an object deletes its whole
// subtree. Generated kinds (exploding, water) derive from it and reshape the
// mesh in Generate and Update.
class Object {
public:
    Object();
    virtual ~Object();  // children first (depth first), then keys, indices, faces, vertices
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Once, after the loader has filled the object.
    virtual void Generate() {}
    // Each time the object is drawn, after its transform is pushed and before
    // its vertices are projected.
    virtual void Update() {}
    // In place of Update where the object is not drawn (a frame nobody
    // sees): only the state that later Updates build on moves on, exactly
    // as Update moves it; the mesh is left as it is.
    virtual void StepUnseen() {}
    // Frees what Generate allocated. A derived class calls it from its own
    // destructor (the base destructor can no longer reach the derived part).
    virtual void Release() {}

    // For every vertex: camera space p = camera.view * world * position, then
    // the screen position and depth (see Vertex). Vertices with p.z <= 0 are
    // marked with depth -1 and put at the camera's centre.
    void Project(const Camera& camera, const Matrix4& world);
    // visible = 1 where the face's screen vertices run counter-clockwise (or
    // the face has no area).
    void UpdateVisibility();
    // Steps the position and rotation keys whose time is strictly before
    // time (at most one key of each kind per call), then the children's.
    // Nothing happens to a disabled object or its subtree.
    void Animate(double time);

    // Allocates vertexCount vertices, faceCount faces and their index block
    // (faceCount triples, face i pointing at triple i); everything cleared.
    void AllocateMesh(int32_t vertexCount, int32_t faceCount);
    // Allocates the key arrays and puts both cursors on their first key.
    void AllocateKeys(int32_t positionKeys, int32_t rotationKeys);
    // Each face's normal from its three vertices as they stand (UnitNormal).
    void UpdateFaceNormals();

    List<Object> children;  // owned
    float rotation[3] = {0, 0, 0};  // radians, about x, y, z (the 4x4 FromAngles order)
    Vector4 position = {0, 0, 0, 1};  // translation relative to the parent
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    Vertex* vertices = nullptr;
    Face* faces = nullptr;
    int32_t* indexBlock = nullptr;  // the loaded faces' index triples, in face order
    Matrix4 worldInverse;  // transpose of the world matrix, rewritten by each draw
    int32_t material = 0;  // index into the owning effect's MaterialTable
    uint8_t enabled = 1;
    int32_t positionKeyCount = 0;
    Key* positionKeys = nullptr;
    Key* positionCursor = nullptr;
    int32_t rotationKeyCount = 0;
    Key* rotationKeys = nullptr;
    Key* rotationCursor = nullptr;
};

class Camera {
public:
    // Viewport in pixels, x1 and y1 exclusive; it becomes the rasterizer's
    // clip rectangle. focal = the smaller side over fov.
    Camera(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float fov);

    void SetPosition(float x, float y, float z);
    void SetRotation(float x, float y, float z);
    // view = FromAngles(rotation, -position): points are turned first, then
    // moved by minus the camera position.
    void BuildViewMatrix();

    int32_t x0, y0, x1, y1;
    float centreX, centreY;  // the viewport's middle, integer halves
    float focal;             // pixels per unit of x / z
    float position[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    Matrix4 view;
};

class Light {
public:
    void SetPosition(float x, float y, float z, float range);
    void SetColour(float red, float green, float blue) { r = red, g = green, b = blue; }
    void Enable() { enabled = 1; }

    Vector4 position = {0, 0, 0, 1};  // world space
    float rangeSquared = 0;
    float r = 0, g = 0, b = 0;  // may exceed 1
    uint8_t enabled = 0;
    // Per object being lit, valid during one lighting pass: whether the light
    // reaches it, and the unit vectors towards the light and halfway to the
    // viewer, in that object's frame.
    uint8_t active = 0;
    Vector4 direction = {0, 0, 0, 1};
    Vector4 halfway = {0, 0, 0, 1};
};

struct Material {
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;         // the specular exponent
    float specularStrength;
    float reserved;          // read by nothing
};

struct MaterialTable {
    static constexpr int32_t kCapacity = 100;

    void Clear() { count = 0; }
    // The index of a new record (the count before). Fatal beyond the capacity.
    int32_t Add();
    Material& Get(int32_t index) { return records[index]; }

    int32_t count = 0;
    Material records[kCapacity] = {};
};
