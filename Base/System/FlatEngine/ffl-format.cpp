/*
 * Reads, checks and writes the binary scene file, a stream of little-endian 32-bit words. The file
 * holds a magic word and the object count, then each object's header followed by its vertices,
 * face index triples and position and rotation keys, then the material count and the materials.
 * ParseScene reads through a WordReader that fails instead of running past the end. It tests each
 * count against the words still left before resizing a vector, so a corrupt count is reported
 * rather than allocated. CheckScene then tests what the layout cannot: vertex indices, material
 * references, finite numbers and the parent hierarchy. WriteScene emits the fields in the order
 * ParseScene reads them.
 */
#include "Base/System/FlatEngine/ffl-format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "Base/System/byte-order.h"

namespace {

std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts an overlong message at 255 characters plus the terminator instead of writing
    // past the buffer.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Reads little-endian words from a byte range; every read is checked.
struct WordReader {
    const uint8_t* bytes;
    size_t size;
    size_t at;

    size_t WordsLeft() const { return (size - at) / 4; }

    // The test compares the bytes remaining rather than computing at + 4, so it cannot overflow.
    // at is advanced only after the test passes, so at <= size always holds.
    bool Word(uint32_t& value) {
        if (size - at < 4) return false;
        const uint8_t* p = bytes + at;
        value = ReadLittle32(p);
        at += 4;
        return true;
    }
    bool Int(int32_t& value) {
        uint32_t word;
        if (!Word(word)) return false;
        value = (int32_t)word;
        return true;
    }
    bool Float(float& value) {
        uint32_t word;
        if (!Word(word)) return false;
        // The word's bits are taken as a float unchanged, so NaN and infinity come through here
        // and are caught later by the finiteness checks.
        memcpy(&value, &word, 4);
        return true;
    }
    bool Vector(Vector3& v) { return Float(v.x) && Float(v.y) && Float(v.z); }
};

// A count read from the file is usable when it is not negative and its
// records (wordsEach words each) fit in what is left of the file.
bool CountFits(int32_t count, size_t wordsEach, const WordReader& in) {
    // The product is formed in 64 bits, so a count near INT32_MAX times four cannot wrap. Example:
    // with 10 words left and 3 words each, a count of 3 needs 9 words and fits, while a count of 4
    // needs 12 and does not.
    return count >= 0 && (uint64_t)count * wordsEach <= in.WordsLeft();
}

std::string CountFault(const char* what, int32_t count) {
    if (count < 0) return Format("%s %d is negative", what, count);
    return Format("%s %d is larger than the rest of the file holds", what, count);
}

// Faults name an object both by its place in the file and by its id.
std::string ObjectName(const SceneFile& scene, size_t index) {
    return Format("object %zu (id %d)", index, scene.objects[index].id);
}

// Each key takes four words: an integer time, then x, y and z as floats.
bool ReadKeys(WordReader& in, int32_t count, std::vector<SceneKey>& keys) {
    keys.resize(count);
    for (SceneKey& key : keys)
        if (!in.Int(key.time) || !in.Float(key.x) || !in.Float(key.y) || !in.Float(key.z)) return false;
    return true;
}

bool ReadObject(WordReader& in, size_t index, SceneObject& object, std::string& fault) {
    int32_t vertexCount, faceCount, positionKeyCount, rotationKeyCount;
    if (!in.Int(object.id) || !in.Int(object.parentId) || !in.Int(object.materialId) ||
        !in.Int(vertexCount) || !in.Int(faceCount) || !in.Vector(object.position) ||
        !in.Vector(object.rotation) || !in.Int(positionKeyCount) || !in.Int(rotationKeyCount)) {
        fault = Format("the file ends inside the header of object %zu", index);
        return false;
    }
    std::string name = Format("object %zu (id %d)", index, object.id);

    if (!CountFits(vertexCount, 3, in)) {
        fault = name + ": " + CountFault("vertex count", vertexCount);
        return false;
    }
    // CountFits has just shown that three words per vertex are left, so these reads cannot run out
    // and their results go unchecked. The same holds for the key reads after each key-count test.
    object.vertices.resize(vertexCount);
    for (Vector3& v : object.vertices) in.Vector(v);

    if (!CountFits(faceCount, 3, in)) {
        fault = name + ": " + CountFault("face count", faceCount);
        return false;
    }
    // Face indices are read as signed integers. Whether they name real vertices is left to
    // CheckScene.
    object.faces.resize(faceCount);
    for (SceneFace& face : object.faces)
        for (int32_t& i : face.index) in.Int(i);

    if (!CountFits(positionKeyCount, 4, in)) {
        fault = name + ": " + CountFault("position key count", positionKeyCount);
        return false;
    }
    ReadKeys(in, positionKeyCount, object.positionKeys);
    if (!CountFits(rotationKeyCount, 4, in)) {
        fault = name + ": " + CountFault("rotation key count", rotationKeyCount);
        return false;
    }
    ReadKeys(in, rotationKeyCount, object.rotationKeys);
    return true;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool KeysFinite(const std::vector<SceneKey>& keys) {
    for (const SceneKey& key : keys)
        if (!std::isfinite(key.x) || !std::isfinite(key.y) || !std::isfinite(key.z)) return false;
    return true;
}

bool ObjectFinite(const SceneObject& object) {
    if (!Finite(object.position) || !Finite(object.rotation)) return false;
    for (const Vector3& v : object.vertices)
        if (!Finite(v)) return false;
    return KeysFinite(object.positionKeys) && KeysFinite(object.rotationKeys);
}

bool MaterialFinite(const SceneMaterial& m) {
    const float values[12] = {m.ambient[0],  m.ambient[1],  m.ambient[2],  m.diffuse[0],
                              m.diffuse[1],  m.diffuse[2],  m.specular[0], m.specular[1],
                              m.specular[2], m.shininess,   m.specularStrength, m.reserved};
    for (float value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

// Ids unique and not -1; no parent cycle; drawn chains at most kMaxDepth deep.
bool CheckHierarchy(const SceneFile& scene, std::string& fault) {
    size_t count = scene.objects.size();
    std::unordered_map<int32_t, size_t> byId;
    for (size_t i = 0; i < count; i++) {
        int32_t id = scene.objects[i].id;
        // -1 is the parentId of a top-level object, so no object may carry it as its id.
        if (id == kSceneNoParent) {
            fault = Format("object %zu has the id -1, which means \"no parent\"", i);
            return false;
        }
        // emplace leaves the first entry in place, so the fault names the earlier index and then
        // the later one.
        auto [place, added] = byId.emplace(id, i);
        if (!added) {
            fault = Format("objects %zu and %zu share the id %d", place->second, i, id);
            return false;
        }
    }

    // depth[i]: 0 not known yet; -1 on the walk in progress; -2 below an
    // unknown parent (never drawn); else the level, 1 at the top.
    std::vector<int32_t> depth(count, 0);
    std::vector<size_t> walk;
    for (size_t start = 0; start < count; start++) {
        walk.clear();
        size_t i = start;
        int32_t base;  // depth of the node above the walk's last entry
        // Climbs from start through parent ids, marking each new object -1. The climb stops at an
        // object whose depth is already settled, at the top, or at a parent id that no object has.
        for (;;) {
            // A -1 means the climb has come back to an object of the current walk. For example, A
            // with parent B and B with parent A marks A, then B, then finds A at -1.
            if (depth[i] == -1) {
                fault = ObjectName(scene, i) + " is its own ancestor";
                return false;
            }
            if (depth[i] != 0) {
                base = depth[i];
                break;
            }
            depth[i] = -1;
            walk.push_back(i);
            int32_t parent = scene.objects[i].parentId;
            if (parent == kSceneNoParent) {
                base = 0;
                break;
            }
            auto found = byId.find(parent);
            if (found == byId.end()) {
                base = -2;
                break;
            }
            i = found->second;
        }
        // walk.back() hangs below base (a level, 0 for the top, or -2); walk
        // forwards from the top of the chain down to start.
        for (size_t k = walk.size(); k-- > 0;) {
            size_t node = walk[k];
            // Every walk entry is overwritten in this loop, with -2 or a level, so no -1 mark
            // survives into the next start. A -2 chain is never depth-checked.
            if (base == -2) {
                depth[node] = -2;
                continue;
            }
            base++;
            // base is now the level that node would take. The limit is MatrixStack::kMaxDepth
            // levels.
            if (base > MatrixStack::kMaxDepth) {
                fault = Format("%s lies %d levels deep; at most %d fit", ObjectName(scene, node).c_str(), base,
                               MatrixStack::kMaxDepth);
                return false;
            }
            depth[node] = base;
        }
    }
    return true;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    // WriteLittle32 fixes the byte order, so the output is the same on any host.
    WriteLittle32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}
void PutInt(std::vector<uint8_t>& out, int32_t value) { PutWord(out, (uint32_t)value); }
void PutFloat(std::vector<uint8_t>& out, float value) {
    uint32_t word;
    // The float's bits go out unchanged, mirroring WordReader::Float.
    memcpy(&word, &value, 4);
    PutWord(out, word);
}
void PutVector(std::vector<uint8_t>& out, const Vector3& v) {
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
}
void PutKeys(std::vector<uint8_t>& out, const std::vector<SceneKey>& keys) {
    for (const SceneKey& key : keys) {
        PutInt(out, key.time);
        PutFloat(out, key.x);
        PutFloat(out, key.y);
        PutFloat(out, key.z);
    }
}

}  // namespace

bool ParseScene(const uint8_t* bytes, size_t size, SceneFile& scene, std::string& fault) {
    // The scene is reset first. After a failure it keeps whatever was read before the fault.
    scene = SceneFile{};
    WordReader in{bytes, size, 0};
    uint32_t magic;
    if (!in.Word(magic)) {
        fault = "the file ends before its magic word";
        return false;
    }
    if (magic != kSceneMagic) {
        fault = kSceneWrongMagicMessage;
        return false;
    }
    int32_t objectCount;
    if (!in.Int(objectCount)) {
        fault = "the file ends before the object count";
        return false;
    }
    // Every object needs at least its header words, so all the headers must fit before the vector
    // is resized. Each object's full size is checked as it is read.
    if (!CountFits(objectCount, kSceneObjectHeaderWords, in)) {
        fault = CountFault("object count", objectCount);
        return false;
    }
    scene.objects.resize(objectCount);
    for (int32_t i = 0; i < objectCount; i++)
        if (!ReadObject(in, i, scene.objects[i], fault)) return false;

    int32_t materialCount;
    if (!in.Int(materialCount)) {
        fault = "the file ends before the material count";
        return false;
    }
    if (!CountFits(materialCount, kSceneMaterialWords, in)) {
        fault = CountFault("material count", materialCount);
        return false;
    }
    // CountFits has shown that every material's words are left, so the field reads go unchecked.
    // Neither this loop nor CheckScene rejects two materials with the same id. Bytes after the
    // last material are never read.
    scene.materials.resize(materialCount);
    for (SceneMaterial& m : scene.materials) {
        in.Int(m.id);
        for (float& f : m.ambient) in.Float(f);
        for (float& f : m.diffuse) in.Float(f);
        for (float& f : m.specular) in.Float(f);
        in.Float(m.shininess);
        in.Float(m.specularStrength);
        in.Float(m.reserved);
    }
    return CheckScene(scene, fault);
}

bool CheckScene(const SceneFile& scene, std::string& fault) {
    if (scene.objects.empty()) {
        fault = "the scene holds no object";
        return false;
    }
    if (scene.materials.size() > (size_t)kSceneMaxMaterials) {
        fault = Format("%zu materials are more than the %d the table holds", scene.materials.size(),
                       kSceneMaxMaterials);
        return false;
    }
    for (const SceneMaterial& m : scene.materials) {
        if (!MaterialFinite(m)) {
            fault = Format("material %d holds a number that is not finite", m.id);
            return false;
        }
    }
    for (size_t i = 0; i < scene.objects.size(); i++) {
        const SceneObject& object = scene.objects[i];
        int32_t vertexCount = (int32_t)object.vertices.size();
        for (size_t f = 0; f < object.faces.size(); f++) {
            // Example: an object with 4 vertices accepts indices 0..3. An index of 4 is reported
            // as "face f uses vertex 4 of 4".
            for (int32_t index : object.faces[f].index) {
                if (index < 0 || index >= vertexCount) {
                    fault = Format("%s: face %zu uses vertex %d of %d", ObjectName(scene, i).c_str(), f, index,
                                   vertexCount);
                    return false;
                }
            }
        }
        bool known = false;
        // A linear search: any record with the object's material id satisfies it, even if several
        // records share that id.
        for (const SceneMaterial& m : scene.materials) known = known || m.id == object.materialId;
        if (!known) {
            fault = Format("%s uses material %d, which no material defines", ObjectName(scene, i).c_str(),
                           object.materialId);
            return false;
        }
        if (!ObjectFinite(object)) {
            fault = ObjectName(scene, i) + " holds a number that is not finite";
            return false;
        }
    }
    // The hierarchy is checked last, after every object has passed its own tests.
    return CheckHierarchy(scene, fault);
}

std::vector<uint8_t> WriteScene(const SceneFile& scene) {
    std::vector<uint8_t> out;
    PutWord(out, kSceneMagic);
    // WriteScene runs no check of its own. Each count is written as an int32_t cast of the
    // vector's size.
    PutInt(out, (int32_t)scene.objects.size());
    for (const SceneObject& object : scene.objects) {
        PutInt(out, object.id);
        PutInt(out, object.parentId);
        PutInt(out, object.materialId);
        PutInt(out, (int32_t)object.vertices.size());
        PutInt(out, (int32_t)object.faces.size());
        PutVector(out, object.position);
        PutVector(out, object.rotation);
        PutInt(out, (int32_t)object.positionKeys.size());
        PutInt(out, (int32_t)object.rotationKeys.size());
        for (const Vector3& v : object.vertices) PutVector(out, v);
        for (const SceneFace& face : object.faces)
            for (int32_t index : face.index) PutInt(out, index);
        PutKeys(out, object.positionKeys);
        PutKeys(out, object.rotationKeys);
    }
    // The materials follow all the objects, which is where ParseScene reads them after its object
    // loop.
    PutInt(out, (int32_t)scene.materials.size());
    for (const SceneMaterial& m : scene.materials) {
        PutInt(out, m.id);
        for (float f : m.ambient) PutFloat(out, f);
        for (float f : m.diffuse) PutFloat(out, f);
        for (float f : m.specular) PutFloat(out, f);
        PutFloat(out, m.shininess);
        PutFloat(out, m.specularStrength);
        PutFloat(out, m.reserved);
    }
    return out;
}
