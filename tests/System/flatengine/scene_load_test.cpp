// LoadScene: scene files written by the format's writer become objects in
// their own frames, with their keys, materials and hierarchy; damaged files
// and unknown generator settings end the program with a message.
#include <gtest/gtest.h>

#include "Base/System/FlatEngine/FlatWorld.h"
#include "Base/System/FlatEngine/GenObjecte/Exploding/explodingobject.h"
#include "Base/System/FlatEngine/GenObjecte/WaterObject/waterobject.h"
#include "Base/System/memory.h"
#include "tests/System/flatengine/scene-fixture.h"

namespace {

SceneObject UnitTriangle(int32_t id, int32_t parentId = kSceneNoParent, int32_t materialId = 0) {
    return MeshObject(id, parentId, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}}, materialId);
}

SceneFile OneTriangle() {
    SceneFile scene;
    scene.objects = {UnitTriangle(1)};
    scene.materials = {FlatMaterial(0, 1, 1, 1)};
    return scene;
}

void ExpectPosition(const Vector4& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
    EXPECT_EQ(v.w, 1.0f);
}

TEST(LoadScene, VerticesComeIntoTheObjectsFrame) {
    SceneFolder folder;
    FlatWorld world(0, 0, 320, 240);
    Object* plain = world.LoadScene(folder.Write("plain.ffl", OneTriangle()).c_str());
    EXPECT_EQ(world.objects.First(), plain);
    ExpectPosition(plain->vertices[1].position, 1, 0, 0);
    ExpectPosition(plain->faces[0].normal, 0, 0, 1);
    EXPECT_EQ(plain->faces[0].mode, 0);
    EXPECT_EQ(plain->enabled, 1);

    SceneFile moved = OneTriangle();
    moved.objects[0].position = {5, 0, 0};
    Object* shifted = world.LoadScene(folder.Write("moved.ffl", moved).c_str());
    ExpectPosition(shifted->vertices[0].position, -5, 0, 0);
    ExpectPosition(shifted->vertices[1].position, -4, 0, 0);
    ExpectPosition(shifted->vertices[2].position, -5, 1, 0);
    ExpectPosition(shifted->position, 5, 0, 0);

    // Turned and moved: drawing with FromAngles(rotation, position) puts
    // every vertex back where the file has it.
    SceneFile turned = OneTriangle();
    turned.objects[0].position = {1, 2, 3};
    turned.objects[0].rotation = {0.3f, -1.1f, 2.0f};
    turned.objects[0].vertices = {{4, -2, 7}, {1, 1, 1}, {-3, 5, 0.5f}};
    Object* object = world.LoadScene(folder.Write("turned.ffl", turned).c_str());
    Matrix4 world4;
    FromAngles(world4, 0.3f, -1.1f, 2.0f, 1, 2, 3);
    for (int i = 0; i < 3; i++) {
        Vector4 back;
        Transform(world4, object->vertices[i].position, back);
        const Vector3& v = turned.objects[0].vertices[i];
        ExpectPosition(back, v.x, v.y, v.z);
    }
    EXPECT_EQ(world.objects.First(), plain);  // scenes add up, in load order
}

TEST(LoadScene, KeysMaterialsAndTheHierarchy) {
    SceneFolder folder;
    SceneFile scene;
    SceneObject parent = MeshObject(3, kSceneNoParent, {}, {}, 7);
    parent.positionKeys = {{1, 0, 0, 0}, {2000, 1, 2, 3}};
    parent.rotationKeys = {{4000, 0.5f, 0, 0}};
    // A child before its parent, one after it, an orphan (its parent id names
    // no object), and a second top-level object.
    scene.objects = {UnitTriangle(5, 3, 0), parent, UnitTriangle(4, 3, 7), UnitTriangle(8, 99, 0),
                     UnitTriangle(9, kSceneNoParent, 0)};
    scene.materials = {FlatMaterial(7, 0.7f, 0, 0), FlatMaterial(0, 0, 0, 0.5f)};

    int32_t before = gMemoryManager.BlockCount();
    FlatWorld* world = new FlatWorld(0, 0, 320, 240);
    world->materials.Add();  // one material loaded earlier
    world->polyGenerator = 1;
    Object* last = world->LoadScene(folder.Write("tree.ffl", scene).c_str());

    Object* top = world->objects.First();
    EXPECT_EQ(top->positionKeyCount, 2);
    EXPECT_EQ(top->positionKeys[0].time, 0.0005);
    EXPECT_EQ(top->positionKeys[1].time, 1.0);
    EXPECT_EQ(top->positionKeys[1].z, 3.0f);
    EXPECT_EQ(top->rotationKeys[0].time, 2.0);
    EXPECT_EQ(top->positionCursor, top->positionKeys);
    EXPECT_EQ(top->material, 1);  // id 7: the scene's first material, after the earlier one
    Object* second = world->objects.Next();
    EXPECT_EQ(second, last);
    EXPECT_EQ(second->material, 2);  // id 0
    EXPECT_EQ(world->objects.Next(), nullptr);

    Object* first = top->children.First();
    Object* then = top->children.Next();
    EXPECT_EQ(top->children.Next(), nullptr);
    EXPECT_EQ(first->material, 2);   // the record with id 5, first in the file
    EXPECT_EQ(then->material, 1);    // id 4
    EXPECT_EQ(first->faces[0].mode, 1);  // PolyGenerator 1: every face adds
    EXPECT_EQ(world->materials.count, 3);
    EXPECT_EQ(world->materials.Get(1).ambient[0], 0.7f);

    world->Advance(1.5);  // keys step the hierarchy; the orphan is not animated
    EXPECT_EQ(top->position.x, 0.0f);
    world->Advance(1.5);
    EXPECT_EQ(top->position.x, 1.0f);

    delete world;  // every object (the orphan too) once
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

TEST(LoadScene, ObjectGeneratorChoosesTheKind) {
    SceneFolder folder;
    std::string name = folder.Write("kind.ffl", OneTriangle());
    FlatWorld world(0, 0, 320, 240);
    EXPECT_EQ(typeid(*world.LoadScene(name.c_str())), typeid(Object));
    world.objectGenerator = 1;
    EXPECT_NE(dynamic_cast<ExplodingObject*>(world.LoadScene(name.c_str())), nullptr);
    world.objectGenerator = 2;
    EXPECT_NE(dynamic_cast<WaterObject*>(world.LoadScene(name.c_str())), nullptr);
}

TEST(LoadScene, BadFilesAndSettingsAreFatal) {
    SceneFolder folder;
    std::vector<uint8_t> oldVersion = WriteScene(OneTriangle());
    oldVersion[0] ^= 1;
    std::vector<uint8_t> cut = WriteScene(OneTriangle());
    cut.resize(cut.size() - 10);
    SceneFile cyclic = OneTriangle();
    cyclic.objects = {UnitTriangle(1, 2), UnitTriangle(2, 1)};
    struct Case {
        std::string file;
        int32_t objectGenerator, polyGenerator;
        const char* message;
    } cases[] = {
        {folder.Write("old.ffl", oldVersion), 0, 0, "old.ffl: 3D-Object hat falsches Format \\(alte File-Version\\)!"},
        {folder.Write("cut.ffl", cut), 0, 0, "cut.ffl: "},
        {folder.Write("cyclic.ffl", cyclic), 0, 0, "cyclic.ffl: "},
        {folder.Write("good.ffl", OneTriangle()), 3, 0, "Generator-Type not recognized!"},
        {folder.Write("good.ffl", OneTriangle()), 0, -1, "PolyGenerator not recognized!"},
        {folder.path.string() + "/missing.ffl", 0, 0, "missing.ffl"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                FlatWorld world(0, 0, 320, 240);
                world.objectGenerator = c.objectGenerator;
                world.polyGenerator = c.polyGenerator;
                world.LoadScene(c.file.c_str());
            },
            testing::ExitedWithCode(1), c.message)
            << c.file;
    }
}

TEST(LoadScene, MaterialsBeyondTheTableAreFatal) {
    SceneFolder folder;
    SceneFile scene = OneTriangle();
    for (int i = 1; i < 60; i++) scene.materials.push_back(FlatMaterial(i, 0, 0, 0));
    std::string name = folder.Write("sixty.ffl", scene);
    EXPECT_EXIT(
        {
            FlatWorld world(0, 0, 320, 240);
            world.LoadScene(name.c_str());
            world.LoadScene(name.c_str());
        },
        testing::ExitedWithCode(1), "sixty.ffl: .*materials");
}

// "Scene" loads a file with the settings given before it; the first scene of
// an effect without a camera brings a camera at the origin and a light.
TEST(FlatWorldScene, TheSceneParameterLoadsAndViews) {
    SceneFolder folder;
    SceneFile scene;
    scene.objects = {MeshObject(1, kSceneNoParent, {{0, 0, 240}, {0, 16, 240}, {16, 0, 240}}, {{{0, 1, 2}}})};
    scene.materials = {FlatMaterial(0, 0.2f, 0.4f, 0.6f)};
    std::string name = folder.Write("one.ffl", scene);

    TestFrame frame;
    FlatWorld world(0, 0, 320, 240);
    world.SetParameters("4 1 ObjectGenerator: 0");
    world.SetParameters(("4 1 PolyGenerator: 1 Scene: " + name + "\r\n").c_str());
    EXPECT_EQ(world.polyGenerator, 1);
    ASSERT_FALSE(world.objects.IsEmpty());
    EXPECT_EQ(world.objects.First()->faces[0].mode, 1);
    ASSERT_NE(world.cameras.First(), nullptr);
    EXPECT_EQ(world.lights.First()->enabled, 1);
    world.Draw(nullptr, 0);
    world.Draw(nullptr, 0);
    // The material has ambient only (added onto black: PolyGenerator 1).
    EXPECT_EQ(frame.At(161, 121), 0x00336699u);
    EXPECT_EQ(frame.CountOf(0x00336699), 16 * 17 / 2);

    world.SetParameters(("4 1 Scene: " + name).c_str());  // a second scene: no second camera
    int32_t cameras = 0;
    for (Camera* c = world.cameras.First(); c; c = world.cameras.Next()) cameras++;
    EXPECT_EQ(cameras, 1);
}

}  // namespace
