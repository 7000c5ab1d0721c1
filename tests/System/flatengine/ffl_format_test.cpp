// The ".ffl" scene layout: a written scene reads back unchanged, a file made
// word by word by hand reads as its words say, and every damaged file is
// refused with its own fault before anything reads past the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "Base/System/FlatEngine/ffl-format.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a material whose fields all differ, e.g. shade 0.5 gives ambient 0.125, diffuse 0.5 and
// specular 0.5. Setting reserved to -3 means a round trip must keep that field too.
SceneMaterial Material(int32_t id, float shade) {
    SceneMaterial m{};
    m.id = id;
    for (int c = 0; c < 3; c++) {
        m.ambient[c] = shade * 0.25f;
        m.diffuse[c] = shade;
        m.specular[c] = 1.0f - shade;
    }
    m.shininess = 12.5f;
    m.specularStrength = 0.75f;
    m.reserved = -3.0f;
    return m;
}

// Three vertices and one face that uses all of them.
SceneObject Triangle(int32_t id, int32_t parentId, int32_t materialId) {
    SceneObject o{};
    o.id = id;
    o.parentId = parentId;
    o.materialId = materialId;
    o.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o.faces = {{{0, 1, 2}}};
    return o;
}

// A child listed before its parent, a pivot without geometry, keys, two
// materials whose ids are not their indices.
SceneFile Sample() {
    // Ids 4, 9 and 12 land at indices 0, 1 and 2, and the damage table's messages rely on that
    // layout. Object 4 has parent 9 and material 7, object 9 is a root with no vertices or faces,
    // and object 12 has parent 9 and material 0.
    SceneFile scene;
    SceneObject child = Triangle(4, 9, 7);
    child.position = {5, -1.5f, 2};
    child.rotation = {0.25f, -0.5f, 3.0f};
    child.positionKeys = {{0, 1, 2, 3}, {2000, -4, 5, -6}};
    child.rotationKeys = {{1, 0.5f, 0, 0}};
    SceneObject pivot{};
    pivot.id = 9;
    pivot.parentId = kSceneNoParent;
    pivot.materialId = 0;
    pivot.position = {0, 10, 0};
    scene.objects = {child, pivot, Triangle(12, 9, 0)};
    scene.materials = {Material(7, 0.5f), Material(0, 0.25f)};
    return scene;
}

void ExpectSameVector(const Vector3& a, const Vector3& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

void ExpectSameKeys(const std::vector<SceneKey>& a, const std::vector<SceneKey>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].time, b[i].time);
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].z, b[i].z);
    }
}

// Floats are compared exactly, and materials byte for byte, so any change in a stored value fails.
void ExpectSameScene(const SceneFile& a, const SceneFile& b) {
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (size_t i = 0; i < a.objects.size(); i++) {
        const SceneObject& x = a.objects[i];
        const SceneObject& y = b.objects[i];
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.parentId, y.parentId);
        EXPECT_EQ(x.materialId, y.materialId);
        ExpectSameVector(x.position, y.position);
        ExpectSameVector(x.rotation, y.rotation);
        ASSERT_EQ(x.vertices.size(), y.vertices.size());
        for (size_t v = 0; v < x.vertices.size(); v++) ExpectSameVector(x.vertices[v], y.vertices[v]);
        ASSERT_EQ(x.faces.size(), y.faces.size());
        for (size_t f = 0; f < x.faces.size(); f++)
            for (int k = 0; k < 3; k++) EXPECT_EQ(x.faces[f].index[k], y.faces[f].index[k]);
        ExpectSameKeys(x.positionKeys, y.positionKeys);
        ExpectSameKeys(x.rotationKeys, y.rotationKeys);
    }
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (size_t i = 0; i < a.materials.size(); i++)
        EXPECT_EQ(memcmp(&a.materials[i], &b.materials[i], sizeof(SceneMaterial)), 0) << "material " << i;
}

// Writes a word low byte first; PutFloat writes a float's bit pattern as a word.
void PutWord(Bytes& b, uint32_t w) {
    for (int i = 0; i < 4; i++) b.push_back((uint8_t)(w >> (8 * i)));
}
void PutFloat(Bytes& b, float f) {
    uint32_t w;
    memcpy(&w, &f, 4);
    PutWord(b, w);
}

TEST(FflFormat, WrittenSceneReadsBackUnchanged) {
    SceneFile scene = Sample();
    // The sum is 2 + 39 + 18 + 6 + 12 + 1 + 26 = 104 words, or 416 bytes. Each 13-word header
    // holds id, parent, material, V, F, position, rotation, P and R.
    Bytes bytes = WriteScene(scene);
    // Words: magic, N, three headers of 13, 3 x 3 + 3 vertex words and 3 + 3
    // face words, 2 + 1 keys of 4, M, two materials of 13.
    EXPECT_EQ(bytes.size(), 4u * (2 + 3 * 13 + 18 + 6 + 12 + 1 + 2 * 13));
    EXPECT_EQ(memcmp(bytes.data(), "611V", 4), 0);

    SceneFile back;
    std::string fault;
    ASSERT_TRUE(ParseScene(bytes.data(), bytes.size(), back, fault)) << fault;
    ExpectSameScene(scene, back);
    // Writing the parsed scene again must give the very same bytes.
    EXPECT_EQ(WriteScene(back), bytes);
}

TEST(FflFormat, HandMadeFileReadsAsItsWordsSay) {
    Bytes b;
    PutWord(b, 0x56313136);
    PutWord(b, 1);                                              // one object
    // The parent word 0xFFFFFFFF reads back as the signed value -1.
    for (uint32_t w : {3u, 0xFFFFFFFFu, 7u, 3u, 1u}) PutWord(b, w);  // id, parent -1, material, V, F
    for (float f : {5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) PutFloat(b, f);
    PutWord(b, 1);  // one position key
    PutWord(b, 0);
    // Vertices (0,0,0), (1,0,0) and (0,1,0), then face indices 0, 2, 1, then the key's time and x,
    // y, z.
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) PutFloat(b, f);
    for (uint32_t w : {0u, 2u, 1u}) PutWord(b, w);
    PutWord(b, 2000);
    for (float f : {1.0f, 2.0f, 3.0f}) PutFloat(b, f);
    PutWord(b, 1);  // one material
    PutWord(b, 7);
    // Twelve floats 0.5 to 11.5 fill ambient, diffuse and specular with three each, then
    // shininess, specularStrength and reserved. Float 8 is therefore specular[2] = 8.5 and float
    // 11 is reserved = 11.5.
    for (int i = 0; i < 12; i++) PutFloat(b, 0.5f + i);

    SceneFile scene;
    std::string fault;
    ASSERT_TRUE(ParseScene(b.data(), b.size(), scene, fault)) << fault;
    ASSERT_EQ(scene.objects.size(), 1u);
    const SceneObject& o = scene.objects[0];
    EXPECT_EQ(o.id, 3);
    EXPECT_EQ(o.parentId, -1);
    EXPECT_EQ(o.materialId, 7);
    EXPECT_EQ(o.position.x, 5.0f);
    ASSERT_EQ(o.vertices.size(), 3u);
    EXPECT_EQ(o.vertices[2].y, 1.0f);
    ASSERT_EQ(o.faces.size(), 1u);
    EXPECT_EQ(o.faces[0].index[1], 2);
    ASSERT_EQ(o.positionKeys.size(), 1u);
    EXPECT_EQ(o.positionKeys[0].time, 2000);
    // 2000 key ticks times kSceneKeyUnit equal exactly 1.0.
    EXPECT_EQ(o.positionKeys[0].time * kSceneKeyUnit, 1.0);
    EXPECT_EQ(o.positionKeys[0].z, 3.0f);
    ASSERT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.materials[0].ambient[0], 0.5f);
    EXPECT_EQ(scene.materials[0].specular[2], 8.5f);
    EXPECT_EQ(scene.materials[0].shininess, 9.5f);
    EXPECT_EQ(scene.materials[0].specularStrength, 10.5f);
    EXPECT_EQ(scene.materials[0].reserved, 11.5f);

    // Bytes after the last material are ignored.
    b.resize(b.size() + 3, 0xEE);
    EXPECT_TRUE(ParseScene(b.data(), b.size(), scene, fault)) << fault;
}

TEST(FflFormat, AllowedOddities) {
    // An unknown parent (loaded, never drawn), a chain of exactly 14 levels,
    // two materials sharing an id, an object with vertices but no faces.
    SceneFile scene = Sample();
    // Object 50 names parent 51, which no object has, and must still parse.
    scene.objects.push_back(Triangle(50, 51, 7));
    int32_t parent = kSceneNoParent;
    // Ids 100 to 113 form a chain of 14 levels, one fewer than the chain the table refuses.
    for (int32_t id = 100; id < 114; id++) {
        scene.objects.push_back(Triangle(id, parent, 0));
        parent = id;
    }
    scene.materials.push_back(Material(7, 0.75f));
    // Object 0 keeps its three vertices but loses its only face.
    scene.objects[0].faces.clear();
    Bytes bytes = WriteScene(scene);
    SceneFile back;
    std::string fault;
    EXPECT_TRUE(ParseScene(bytes.data(), bytes.size(), back, fault)) << fault;
}

// Sets the word at a word index of a written file.
Bytes Patched(const SceneFile& scene, size_t word, uint32_t value) {
    Bytes b = WriteScene(scene);
    for (int i = 0; i < 4; i++) b.at(4 * word + i) = (uint8_t)(value >> (8 * i));
    return b;
}

// Applies the change to the sample and writes the result, so a scene the parser rejects can still
// be turned into bytes.
Bytes Changed(const std::function<void(SceneFile&)>& change) {
    SceneFile scene = Sample();
    change(scene);
    return WriteScene(scene);
}

// Word indices in the sample file: 0 magic, 1 N, 2.. the first object's
// header (2 id, 3 parent, 4 material, 5 V, 6 F, 13 P, 14 R).
struct Damage {
    const char* what;
    std::function<Bytes()> make;
    const char* fault;
};

// Object 0 takes 13 header words, 9 vertex words, 3 face words and 3 keys of 4, 37 in all, and
// object 1 takes 13. Object 2's header thus starts at word 52, so cutting at 57 words stops five
// words into it. A face count of 0x40000000 faces of 12 bytes each would wrap to 0 in 32-bit
// arithmetic. The fault still names the count as too large.
const Damage kDamages[] = {
    {"empty file", [] { return Bytes{}; }, "the file ends before its magic word"},
    {"wrong magic", [] { return Patched(Sample(), 0, 0x56313135); }, kSceneWrongMagicMessage},
    {"only the magic", [] { Bytes b = WriteScene(Sample()); b.resize(6); return b; },
     "the file ends before the object count"},
    {"negative object count", [] { return Patched(Sample(), 1, 0xFFFFFFFF); }, "object count -1 is negative"},
    {"object count past the end", [] { return Patched(Sample(), 1, 0x10000000); },
     "object count 268435456 is larger than the rest of the file holds"},
    // Object 2's header starts at word 2 + 37 + 13.
    {"cut inside a header", [] { Bytes b = WriteScene(Sample()); b.resize(4 * 57); return b; },
     "the file ends inside the header of object 2"},
    {"negative vertex count", [] { return Patched(Sample(), 5, 0xFFFFFFFE); },
     "object 0 (id 4): vertex count -2 is negative"},
    {"vertex count past the end", [] { return Patched(Sample(), 5, 0x7FFFFFFF); },
     "object 0 (id 4): vertex count 2147483647 is larger than the rest of the file holds"},
    {"face count past the end", [] { return Patched(Sample(), 6, 0x40000000); },
     "object 0 (id 4): face count 1073741824 is larger than the rest of the file holds"},
    {"negative position key count", [] { return Patched(Sample(), 13, 0x80000000); },
     "object 0 (id 4): position key count -2147483648 is negative"},
    {"rotation key count past the end", [] { return Patched(Sample(), 14, 1000); },
     "object 0 (id 4): rotation key count 1000 is larger than the rest of the file holds"},
    {"cut before the material count",
     [] {
         // With no materials the file ends on a material count of 0; dropping those 4 bytes
         // removes the count.
         SceneFile s = Sample();
         s.materials.clear();
         Bytes b = WriteScene(s);
         b.resize(b.size() - 4);
         return b;
     },
     "the file ends before the material count"},
    {"material record cut short", [] { Bytes b = WriteScene(Sample()); b.resize(b.size() - 4); return b; },
     "material count 2 is larger than the rest of the file holds"},
    {"no object", [] { return Changed([](SceneFile& s) { s.objects.clear(); }); }, "the scene holds no object"},
    {"101 materials",
     [] {
         // The two sample materials plus the 99 ids from 100 to 198 give 101.
         return Changed([](SceneFile& s) {
             for (int32_t id = 100; id < 199; id++) s.materials.push_back(Material(id, 0.5f));
         });
     },
     "101 materials are more than the 100 the table holds"},
    {"face index at the vertex count", [] { return Changed([](SceneFile& s) { s.objects[2].faces[0].index[2] = 3; }); },
     "object 2 (id 12): face 0 uses vertex 3 of 3"},
    {"negative face index", [] { return Changed([](SceneFile& s) { s.objects[0].faces[0].index[0] = -1; }); },
     "object 0 (id 4): face 0 uses vertex -1 of 3"},
    {"face on an empty pivot", [] { return Changed([](SceneFile& s) { s.objects[1].faces = {{{0, 0, 0}}}; }); },
     "object 1 (id 9): face 0 uses vertex 0 of 0"},
    {"undefined material", [] { return Changed([](SceneFile& s) { s.objects[2].materialId = 3; }); },
     "object 2 (id 12) uses material 3, which no material defines"},
    {"pivot with an undefined material", [] { return Changed([](SceneFile& s) { s.objects[1].materialId = -1; }); },
     "object 1 (id 9) uses material -1, which no material defines"},
    {"duplicate object id", [] { return Changed([](SceneFile& s) { s.objects[2].id = 4; }); },
     "objects 0 and 2 share the id 4"},
    {"object id -1", [] { return Changed([](SceneFile& s) { s.objects[1].id = -1; }); },
     "object 1 has the id -1, which means \"no parent\""},
    {"own parent", [] { return Changed([](SceneFile& s) { s.objects[1].parentId = 9; }); },
     "object 1 (id 9) is its own ancestor"},
    {"two-object cycle", [] { return Changed([](SceneFile& s) { s.objects[1].parentId = 12; }); },
     "object 1 (id 9) is its own ancestor"},
    {"15 levels",
     [] {
         // The chain lands at indices 3 to 17, so id 114 is object 17.
         return Changed([](SceneFile& s) {
             int32_t parent = kSceneNoParent;
             for (int32_t id = 100; id < 115; id++) {
                 s.objects.push_back(Triangle(id, parent, 0));
                 parent = id;
             }
         });
     },
     "object 17 (id 114) lies 15 levels deep; at most 14 fit"},
    {"15 levels, deepest listed first",
     [] {
         // Listed deepest first, id 114 is object 3, and the depth is still found.
         return Changed([](SceneFile& s) {
             for (int32_t id = 114; id >= 100; id--) s.objects.push_back(Triangle(id, id == 100 ? -1 : id - 1, 0));
         });
     },
     "object 3 (id 114) lies 15 levels deep; at most 14 fit"},
    {"not-a-number vertex", [] { return Changed([](SceneFile& s) { s.objects[2].vertices[1].y = NAN; }); },
     "object 2 (id 12) holds a number that is not finite"},
    {"infinite key", [] { return Changed([](SceneFile& s) { s.objects[0].rotationKeys[0].z = INFINITY; }); },
     "object 0 (id 4) holds a number that is not finite"},
    {"infinite shininess", [] { return Changed([](SceneFile& s) { s.materials[1].shininess = -INFINITY; }); },
     "material 0 holds a number that is not finite"},
};

// The fault must match the expected text exactly, not just contain it. The third non-finite case
// changes materials[1], whose id is 0, and the message reads "material 0".
TEST(FflFormat, DamagedFilesAreRefusedWithTheirFault) {
    for (const Damage& d : kDamages) {
        Bytes bytes = d.make();
        // A copy of exactly the file's size, so a sanitizer sees any read past it.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        SceneFile scene;
        std::string fault;
        EXPECT_FALSE(ParseScene(exact.data(), exact.size(), scene, fault)) << d.what;
        EXPECT_EQ(fault, d.fault) << d.what;
    }
}

}  // namespace
