// The ".ffl" 3D scene file layout, shared by the FlatWorld loader, the scene
// builder tool (tools/scenebuild) and the tests, so that all agree byte for
// byte. Pure format code: no services, no allocation through the memory
// manager, no fatal errors; faults come back as text.
//
// The file is a sequence of 32-bit little-endian words (signed integers and
// IEEE single floats), without padding:
//   magic 0x56313136 (the bytes "611V")
//   object count N, then N object records
//   material count M, then M material records of 13 words
// Object record: id, parent id (-1 at the top), material id, vertex count V,
// face count F, position x y z, rotation x y z (radians), position key count
// P, rotation key count R; then V vertices (x y z), F faces (three 0-based
// vertex indices), P position keys and R rotation keys (time, x y z). A key's
// time is an integer in units of 1/2000 s. Vertices and position are in the
// parent's frame (the scene's for a top-level object).
// Material record: id, then the twelve floats of a material in this order:
// ambient r g b, diffuse r g b, specular r g b, shininess, specular strength,
// one reserved float.
//
// What a file must respect beyond its layout, checked by CheckScene:
//   - at least one object; at most 100 materials (the size of the table);
//   - every face index lies within its object's vertices;
//   - every object's material id (pivots' too) is the id of a material record;
//   - object ids are unique and never -1; the parent links form no cycle;
//   - a hierarchy rooted at the top is at most MatrixStack::kMaxDepth objects
//     deep (a top-level object is level 1);
//   - every float is finite.
// What a file may do:
//   - an object may come before its parent;
//   - an object may have no vertices or faces (a pivot);
//   - a parent id may name no object: that object and its subtree are loaded
//     but never drawn, so their depth is not limited;
//   - two materials may share an id (each object takes the last one);
//   - bytes after the last material record are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Base/System/FlatEngine/vecmath.h"

constexpr uint32_t kSceneMagic = 0x56313136;
constexpr int32_t kSceneNoParent = -1;
constexpr int32_t kSceneMaxMaterials = 100;
constexpr int32_t kSceneKeyUnitsPerSecond = 2000;  // a key time of 2000 is 1 s
constexpr double kSceneKeyUnit = 0.0005;           // seconds per key time unit

// The message for a file that does not start with the magic word (an older
// file version, or no scene at all). It ends with a line break.
constexpr const char kSceneWrongMagicMessage[] = "3D-Object hat falsches Format (alte File-Version)!\n";

struct SceneKey {
    int32_t time;  // 1/2000 s units
    float x, y, z;
};

struct SceneFace {
    int32_t index[3];  // into the object's vertices
};

struct SceneObject {
    int32_t id;
    int32_t parentId;    // kSceneNoParent at the top
    int32_t materialId;  // the id of a material record, not its index
    Vector3 position;
    Vector3 rotation;    // radians
    std::vector<Vector3> vertices;
    std::vector<SceneFace> faces;
    std::vector<SceneKey> positionKeys;
    std::vector<SceneKey> rotationKeys;
};

struct SceneMaterial {
    int32_t id;
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
    float specularStrength;
    float reserved;
};

struct SceneFile {
    std::vector<SceneObject> objects;  // in file order; the last is the scene's result
    std::vector<SceneMaterial> materials;
};

// Number of words in a file's fixed parts.
constexpr size_t kSceneObjectHeaderWords = 13;
constexpr size_t kSceneMaterialWords = 13;

// Decodes a whole file and runs CheckScene on it. Every read is checked
// against the end, and every count against the bytes left before anything is
// allocated. On a fault: false, fault = a short English description without
// the file's name (kSceneWrongMagicMessage for a wrong magic), scene
// unspecified.
bool ParseScene(const uint8_t* bytes, size_t size, SceneFile& scene, std::string& fault);

// The rules of the header comment that are not about the bytes: material
// count, ids, parents and depth, face indices, material ids, finite floats.
bool CheckScene(const SceneFile& scene, std::string& fault);

// The file's bytes. Writes what it is given, checked or not.
std::vector<uint8_t> WriteScene(const SceneFile& scene);
