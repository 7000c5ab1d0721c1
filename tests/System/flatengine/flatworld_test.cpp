// The FlatWorld effect on scenes built in code: lighting, the key table,
// cameras and their viewports, the one-frame delay of the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Base/System/FlatEngine/FlatWorld.h"
#include "effects/catalog.h"
#include "tests/System/flatengine/scene-fixture.h"

namespace {

// A triangle of the camera's view at depth 240: on the screen of a
// (0, 0, 320, 240) camera at the origin it covers (160, 120), (160, 136),
// (176, 120), counter-clockwise, with its normal towards the camera.
Object* FacingTriangle(float z = 240.0f) {
    Object* object = new Object();
    object->AllocateMesh(3, 1);
    object->position = {0, 0, z, 1};
    const float xy[3][2] = {{0, 0}, {0, 16}, {16, 0}};
    for (int i = 0; i < 3; i++) {
        object->vertices[i].position = {xy[i][0] * z / 240.0f, xy[i][1] * z / 240.0f, 0, 1};
        object->faces[0].indices[i] = i;
    }
    object->faces[0].normal = {0, 0, -1, 1};
    return object;
}

// An effect with one camera over the whole frame at the origin and material 0.
struct World {
    TestFrame frame;
    FlatWorld world{0, 0, 320, 240};
    Material* m;

    World() {
        world.cameras.Append(new Camera(0, 0, 320, 240, 1.0f));
        m = &world.materials.Get(world.materials.Add());
    }
    // Two frames: the first queues, the second fills what the first queued.
    uint32_t Shown() {
        world.Draw(nullptr, 0);
        world.Draw(nullptr, 0);
        return frame.At(161, 121);
    }
};

uint32_t Byte(float channel) { return (uint32_t)std::lrint((double)channel * 255.0); }
uint32_t Packed(float r, float g, float b) { return Byte(r) << 16 | Byte(g) << 8 | Byte(b); }

TEST(FlatWorld, WithoutLightsFacesGetTheAmbientColour) {
    World w;
    *w.m = {{0.2f, 0.4f, 0.6f}, {1, 1, 1}, {1, 1, 1}, 1, 1, 0};
    w.world.objects.Append(FacingTriangle());
    w.world.Draw(nullptr, 0);
    EXPECT_EQ(w.frame.CountOf(0), 320 * 240);  // the scene shows one frame later
    EXPECT_EQ(w.Shown(), Packed(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(w.frame.CountOf(Packed(0.2f, 0.4f, 0.6f)), 16 * 17 / 2);  // rows of 16, 15, ... 1 pixels
}

TEST(FlatWorld, ALightReachesUpToItsRangeInclusive) {
    for (float range : {100.0f, 99.9f}) {
        World w;
        *w.m = {{0.1f, 0.1f, 0.1f}, {0.5f, 0.25f, 0}, {0, 0, 0}, 1, 0, 0};
        w.world.objects.Append(FacingTriangle());
        Light* light = w.world.AddLight();
        // The object's reference point is its pivot carried through its own
        // world matrix, which already holds the pivot: (0, 0, 480). The light
        // is 100 in front of it.
        light->SetPosition(0, 0, 380, range);
        light->SetColour(1, 1, 1);
        light->Enable();
        // Diffuse 1 (the light is straight in front), no specular strength.
        uint32_t lit = Packed(0.1f + 0.5f, 0.1f + 0.25f, 0.1f);
        EXPECT_EQ(w.Shown(), range == 100.0f ? lit : Packed(0.1f, 0.1f, 0.1f)) << range;
    }
}

TEST(FlatWorld, ShininessZeroGivesTheFullSpecularTermFacingAway) {
    World w;
    *w.m = {{0.1f, 0.1f, 0.1f}, {0.5f, 0.5f, 0.5f}, {0.25f, 0.5f, 1}, 0, 0.5f, 0};
    Object* t = FacingTriangle();
    t->faces[0].normal = {0, 0, 1, 1};  // away from the light and the eye
    w.world.objects.Append(t);
    Light* light = w.world.AddLight();
    light->SetPosition(0, 0, 140, 1000);
    light->SetColour(2, 1, 0.5f);
    light->Enable();
    // pow(0, 0) = 1: s = 0.5, colour = ambient + s * specular * light, each at most 1.
    EXPECT_EQ(w.Shown(), Packed(0.1f + 0.5f * 0.25f * 2, 0.1f + 0.5f * 0.5f * 1, 0.1f + 0.5f * 1 * 0.5f));
}

TEST(FlatWorld, ALightAtTheObjectsPivotIsOutOfReach) {
    World w;
    *w.m = {{0.2f, 0.2f, 0.2f}, {1, 1, 1}, {1, 1, 1}, 1, 1, 0};
    w.world.objects.Append(FacingTriangle());
    Light* light = w.world.AddLight();
    light->SetPosition(0, 0, 480, 10);  // at the reference point (see above)
    light->SetColour(1, 1, 1);
    light->Enable();
    EXPECT_EQ(w.Shown(), Packed(0.2f, 0.2f, 0.2f));
}

TEST(FlatWorld, KeysNudgeTheFirstObjectCameraAndMaterial) {
    World w;
    *w.m = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 1, 0.05f, 0};
    w.world.objects.Append(FacingTriangle());
    w.world.objects.Append(FacingTriangle());
    Object* first = w.world.objects.First();
    Camera* camera = w.world.cameras.First();
    struct Case {
        int32_t code;
        float* value;
        float change;
    } cases[] = {
        {0x3F, &first->rotation[0], 0.01f},    {0x40, &first->rotation[1], 0.01f},
        {0x41, &first->rotation[2], 0.01f},    {0x3B, &camera->rotation[1], 0.05f},
        {0x3C, &camera->rotation[0], 0.05f},   {0x3D, &camera->rotation[2], 0.05f},
        {2, &w.m->diffuse[1], -0.1f},          {3, &w.m->diffuse[2], 0.1f},
        {4, &w.m->specular[0], 0.1f},          {5, &w.m->specular[1], -0.1f},
        {6, &w.m->specularStrength, 0.1f},     {7, &w.m->specularStrength, -0.1f},
    };
    for (const Case& c : cases) {
        float before = *c.value;
        EXPECT_TRUE(w.world.OnKey(c.code, 0, -0.5f));  // a release changes nothing
        EXPECT_EQ(*c.value, before) << c.code;
        EXPECT_TRUE(w.world.OnKey(c.code, 1, 0.0f));
        EXPECT_EQ(*c.value, before + c.change) << c.code;
    }
    // Key 1 pressed often enough drives the diffuse term below 0; the faces
    // then come out black, not wrapped around.
    *w.m = {{0, 0, 0}, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, 1, 0, 0};
    for (int i = 0; i < 5; i++) w.world.OnKey(2, 1, 0.0f);
    Light* light = w.world.AddLight();
    light->SetPosition(0, 0, 0, 1000);
    light->SetColour(1, 1, 1);
    light->Enable();
    EXPECT_EQ(w.Shown(), 0u);
    EXPECT_EQ(w.frame.CountOf(0), 320 * 240);
}

TEST(FlatWorld, TheScriptsInstanceDrawsNothingAndTakesEveryKey) {
    TestFrame frame(320, 240, 0x00123456);
    Effect* effect = gEffectCatalog.flatWorld.Create();
    FlatWorld* world = dynamic_cast<FlatWorld*>(effect);
    ASSERT_NE(world, nullptr);
    for (int32_t code = 0; code < 256; code++) {
        EXPECT_TRUE(world->OnKey(code, 1, 0.0f));
        EXPECT_TRUE(world->OnKey(code, 0, -0.1f));
    }
    effect->Advance(1.0);
    effect->Draw(frame.pixels.data(), 320);
    effect->Draw(frame.pixels.data(), 320);
    EXPECT_EQ(frame.CountOf(0x00123456), 320 * 240);
    delete effect;
}

TEST(FlatWorld, ADisabledTopLevelObjectHidesItsSubtreeAndStopsItsKeys) {
    World w;
    *w.m = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 1, 0, 0};
    Object* pivot = new Object();
    Object* child = FacingTriangle();
    child->AllocateKeys(1, 0);
    child->positionKeys[0] = {0.0, 0, 0, 480};
    pivot->children.Append(child);
    w.world.objects.Append(pivot);
    pivot->enabled = 0;
    w.world.Advance(1.0);
    EXPECT_EQ(child->position.z, 240.0f);
    EXPECT_EQ(w.Shown(), 0u);
    pivot->enabled = 1;
    w.world.Advance(1.0);  // the key moves the triangle twice as far: half the size
    EXPECT_EQ(child->position.z, 480.0f);
    EXPECT_EQ(w.Shown(), 0x00FFFFFFu);
    EXPECT_EQ(w.frame.CountOf(0x00FFFFFF), 8 * 9 / 2);
}

TEST(FlatWorld, EachCameraDrawsTheWholeSceneClippedToItsViewport) {
    TestFrame frame;
    FlatWorld world(0, 0, 320, 240);
    Material& m = world.materials.Get(world.materials.Add());
    m = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 1, 0, 0};
    // Far larger than either viewport.
    Object* big = new Object();
    big->AllocateMesh(3, 1);
    const float xy[3][2] = {{-300, -300}, {-300, 900}, {900, -300}};
    for (int i = 0; i < 3; i++) {
        big->vertices[i].position = {xy[i][0], xy[i][1], 100, 1};
        big->faces[0].indices[i] = i;
    }
    world.objects.Append(big);
    world.cameras.Append(new Camera(0, 0, 100, 100, 1.0f));
    world.cameras.Append(new Camera(200, 100, 300, 200, 1.0f));
    world.Draw(nullptr, 0);
    EXPECT_EQ(frame.CountOf(0x00FFFFFF), 100 * 100);  // the first camera's pass so far
    world.Draw(nullptr, 0);
    EXPECT_EQ(frame.CountOf(0x00FFFFFF), 2 * 100 * 100);
    for (int32_t y = 0; y < 240; y++)
        for (int32_t x = 0; x < 320; x++) {
            bool inside = (x < 100 && y < 100) || (x >= 200 && x < 300 && y >= 100 && y < 200);
            ASSERT_EQ(frame.At(x, y), inside ? 0x00FFFFFFu : 0u) << x << "," << y;
        }
}

// A face with a vertex behind the camera is not drawn at all, and nothing
// divides by zero for a vertex in the camera's plane.
TEST(FlatWorld, FacesReachingBehindTheCameraAreDropped) {
    for (float z : {0.0f, -10.0f}) {
        World w;
        *w.m = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 1, 0, 0};
        Object* t = FacingTriangle();
        t->vertices[2].position.z = z - 240.0f;  // world z of that corner
        w.world.objects.Append(t);
        w.Shown();
        EXPECT_EQ(w.frame.CountOf(0), 320 * 240) << z;
    }
}

}  // namespace

namespace {

// The live turns are added to the first camera and object for the drawing
// only, in degrees; the live material values replace material 0's.
TEST(FlatWorld, LiveTurnsAndMaterial) {
    World w;
    *w.m = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 1, 0, 0};
    w.world.objects.Append(FacingTriangle());
    Camera* camera = w.world.cameras.First();
    Object* object = w.world.objects.First();
    EXPECT_EQ(w.Shown(), 0x00FFFFFFu);
    // Turned half round about y, the camera looks away from the triangle.
    // (The first draw still fills the frame queued before the turn.)
    w.world.SetLive(1, {.decimal = 180});
    w.world.Draw(nullptr, 0);
    std::fill(w.frame.pixels.begin(), w.frame.pixels.end(), 0u);
    w.world.Draw(nullptr, 0);
    EXPECT_EQ(w.frame.CountOf(0), 320 * 240);
    EXPECT_EQ(camera->rotation[1], 0.0f);
    w.world.SetLive(1, {.decimal = 0});
    w.world.SetParameters("4 1 ObjectTurnZ: 90");
    w.Shown();
    EXPECT_EQ(object->rotation[2], 0.0f);
    w.world.SetLive(6, {.integer = 0x336699});
    EXPECT_EQ(w.m->diffuse[0], 0x33 / 255.0f);
    EXPECT_EQ(w.m->diffuse[2], 0x99 / 255.0f);
    w.world.SetLive(8, {.decimal = 2.5f});
    EXPECT_EQ(w.m->specularStrength, 2.5f);
}

}  // namespace
