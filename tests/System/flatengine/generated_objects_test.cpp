// Exploding and water objects on meshes of one or two triangles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Base/System/FlatEngine/GenObjecte/Exploding/explodingobject.h"
#include "Base/System/FlatEngine/GenObjecte/WaterObject/waterobject.h"
#include "Base/System/memory.h"

namespace {

// Fills object with the given vertices and faces, as the loader does.
void Fill(Object& object, std::initializer_list<Vector4> vertices,
          std::initializer_list<std::array<int32_t, 3>> faces) {
    // The mesh is sized from the two lists before anything is written. Generate runs last, so it
    // sees the filled positions and indices; the tests read the shards and waves it builds
    // straight after Fill.
    object.AllocateMesh((int32_t)vertices.size(), (int32_t)faces.size());
    int32_t i = 0;
    for (const Vector4& v : vertices) object.vertices[i++].position = v;
    i = 0;
    for (const auto& f : faces) {
        for (int k = 0; k < 3; k++) object.faces[i].indices[k] = f[k];
        i++;
    }
    object.Generate();
}

void TwoTriangles(Object& object) {
    // The two faces share the edge from vertex 1 to vertex 2. Vertex 3 lies at z 12, so the faces
    // are not coplanar and their normals differ.
    Fill(object, {{0, 0, 10, 1}, {3, 0, 10, 1}, {0, 3, 10, 1}, {3, 3, 12, 1}}, {{0, 1, 2}, {1, 3, 2}});
}

TEST(ExplodingObject, EachTriangleBecomesTwoFacesOfOppositeWinding) {
    ExplodingObject object;
    // One loaded triangle turns into two faces over the same three vertices. The second face lists
    // the corners in reverse order.
    Fill(object, {{0, 0, 0, 1}, {3, 0, 0, 1}, {0, 3, 0, 1}}, {{0, 1, 2}});
    ASSERT_EQ(object.faceCount, 2);
    ASSERT_EQ(object.vertexCount, 3);
    EXPECT_EQ(object.faces[0].indices[0], 0);
    EXPECT_EQ(object.faces[0].indices[2], 2);
    EXPECT_EQ(object.faces[1].indices[0], 2);
    EXPECT_EQ(object.faces[1].indices[2], 0);
    object.Update();
    // The cross product of (3, 0, 0) and (0, 3, 0) is (0, 0, 9), which is (0, 0, 1) as a unit
    // vector, so the first face's normal points along +z.
    EXPECT_NEAR(object.faces[0].normal.z, 1.0f, 1e-3f);
    EXPECT_EQ(object.faces[1].normal.z, -object.faces[0].normal.z);

    // Seen from z -50 through an identity world matrix, the two opposite windings land on the
    // screen as one counter-clockwise face and one clockwise face. That is why exactly one of them
    // is visible.
    Camera camera(0, 0, 320, 240, 1.0f);
    camera.SetPosition(0, 0, -50);
    camera.BuildViewMatrix();
    Matrix4 world;
    SetIdentity(world);
    object.Project(camera, world);
    object.UpdateVisibility();
    EXPECT_EQ(object.faces[0].visible + object.faces[1].visible, 1);
}

TEST(ExplodingObject, ShardsStartInPlaceAndFlyOutSlowingDown) {
    ExplodingObject object;
    TwoTriangles(object);
    const Vector4 loaded[2][3] = {{{0, 0, 10, 1}, {3, 0, 10, 1}, {0, 3, 10, 1}},
                                  {{3, 0, 10, 1}, {3, 3, 12, 1}, {0, 3, 10, 1}}};
    object.Update();
    // The first frame: every corner in its place, turned about its shard's
    // centroid by at most 0.02 radians about each axis.
    for (int j = 0; j < 2; j++)
        for (int k = 0; k < 3; k++) {
            // Corner k of shard j is vertex 3 * j + k, so each shard has its own copy of its
            // corners. Corner (0, 0, 10) lies about 1.41 from its shard's centroid (1, 1, 10), so
            // a turn of 0.02 radians moves it by only about 0.03.
            const Vector4& v = object.vertices[3 * j + k].position;
            EXPECT_NEAR(v.x, loaded[j][k].x, 0.15f);
            EXPECT_NEAR(v.y, loaded[j][k].y, 0.15f);
            EXPECT_NEAR(v.z, loaded[j][k].z, 0.15f);
            EXPECT_EQ(v.w, 1.0f);
        }
    for (int s = 0; s < ExplodingObject::kSpins; s++) {
        EXPECT_GE(object.angleX[s], 0.0f);
        EXPECT_LE(object.angleX[s], 0.02f);
    }

    ExplodingObject::Shard& shard = object.shards[0];
    // With velocity (1, 0, 0), one Update moves the centroid x by 1, the velocity from before the
    // step, so the move comes before the slowing. The velocity then becomes 0.99 in x and -0.01 in
    // y.
    shard.velocity = {1, 0, 0, 1};
    Vector4 centroid = shard.centroid;
    object.Update();
    EXPECT_EQ(shard.velocity.x, 0.99f);
    EXPECT_EQ(shard.velocity.y, -0.01f);
    EXPECT_EQ(shard.velocity.z, 0.0f);
    EXPECT_EQ(shard.centroid.x, centroid.x + 1.0f);
    EXPECT_EQ(shard.centroid.y, centroid.y);
}

TEST(ExplodingObject, ObjectsFromTheSameDataMoveAlike) {
    ExplodingObject a, b;
    TwoTriangles(a);
    for (int i = 0; i < 3; i++) a.Update();
    TwoTriangles(b);  // a's updates do not touch b's sequence
    for (int i = 0; i < 3; i++) b.Update();
    // Both objects were built from the same data and updated three times, so every vertex must
    // match exactly. This only holds if each object keeps its own random sequence.
    for (int i = 0; i < a.vertexCount; i++) {
        EXPECT_EQ(a.vertices[i].position.x, b.vertices[i].position.x);
        EXPECT_EQ(a.vertices[i].position.y, b.vertices[i].position.y);
        EXPECT_EQ(a.vertices[i].position.z, b.vertices[i].position.z);
    }
    // Spread: the shards move away from the origin.
    EXPECT_NE(a.shards[0].velocity.x, a.shards[1].velocity.x);
}

TEST(ExplodingObject, AShardCentredOnTheOriginStaysFiniteAndNothingLeaks) {
    // The block count must be the same after the object's scope ends as before it began, so the
    // object's destructor frees everything it allocated.
    int32_t before = gMemoryManager.BlockCount();
    {
        ExplodingObject object;
        // The centroid of these three corners is exactly the origin, so there is no direction out
        // from the origin for the velocity to take.
        Fill(object, {{-1, -1, 0, 1}, {2, -1, 0, 1}, {-1, 2, 0, 1}}, {{0, 1, 2}});
        EXPECT_EQ(object.shards[0].centroid.x, 0.0f);
        object.Update();
        EXPECT_TRUE(std::isfinite(object.shards[0].velocity.x));
        EXPECT_TRUE(std::isfinite(object.vertices[0].position.y));
    }
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

TEST(WaterObject, VerticesSwingAlongTheirPositionVectors) {
    int32_t before = gMemoryManager.BlockCount();
    {
        WaterObject water;
        Fill(water, {{1, 1, 0, 1}, {0, 0, 2, 1}, {0, 0, 0, 1}}, {{0, 1, 2}});
        // For vertex (1, 1, 0), x divided by the length is 1 / sqrt(2), and phaseA is the sinh of
        // that.
        EXPECT_FLOAT_EQ(water.waves[0].phaseA, std::sinh(1.0f / std::sqrt(2.0f)));
        EXPECT_EQ(water.waves[0].phaseB, 1.0f);
        // On the z axis (and at the origin) there is no phase to take.
        EXPECT_EQ(water.waves[1].phaseA, 0.0f);
        EXPECT_EQ(water.waves[2].phaseB, 1.0f);

        // The clock is read before each Update, and the offset m uses that value. Update then
        // advances the shared clock by 0.041. In the second step vertex 0 is again at 1 + m, not
        // further out, so the offsets do not build up from frame to frame.
        for (int step = 0; step < 2; step++) {
            float clock = WaterObject::Clock();
            water.Update();
            float m = (float)(std::sin((double)water.waves[0].phaseA * 200.0 + clock) * 0.1);
            EXPECT_FLOAT_EQ(water.vertices[0].position.x, 1.0f + m);
            EXPECT_FLOAT_EQ(water.vertices[0].position.y, 1.0f + m);
            EXPECT_EQ(water.vertices[2].position.x, 0.0f);
            EXPECT_FLOAT_EQ(WaterObject::Clock(), clock + 0.041f);
        }
        // The face normals are rebuilt during the updates and keep w at 1.
        EXPECT_EQ(water.faces[0].normal.w, 1.0f);
    }
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

}  // namespace
