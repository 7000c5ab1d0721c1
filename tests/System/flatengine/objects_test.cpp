// Objects, cameras and materials: projection, culling and key stepping.
#include <gtest/gtest.h>

#include "Base/System/FlatEngine/Object.h"
#include "Base/System/memory.h"

namespace {

// centreX and centreY are the midpoints of the viewport, rounded down: (20 + 41) / 2 = 30.5 gives
// 30. The focal length is 240 at zoom 1 and halves at zoom 2.
TEST(Camera, CentreAndFocalFromTheViewport) {
    Camera a(0, 0, 320, 240, 1.0f);
    EXPECT_EQ(a.centreX, 160.0f);
    EXPECT_EQ(a.centreY, 120.0f);
    EXPECT_EQ(a.focal, 240.0f);
    EXPECT_EQ(Camera(0, 0, 320, 240, 2.0f).focal, 120.0f);
    EXPECT_EQ(Camera(0, 0, 321, 240, 1.0f).centreX, 160.0f);  // integer halving
    EXPECT_EQ(Camera(10, 20, 30, 41, 1.0f).centreY, 30.0f);
}

// One-vertex object seen by an unturned camera at the origin, so camera space
// is the vertex itself.
struct OneVertex {
    Object object;
    Camera camera{0, 0, 320, 240, 1.0f};
    Matrix4 world;

    // The mesh has one vertex and no faces. BuildViewMatrix runs inside Project, after any
    // SetPosition or SetRotation, because Project uses the view matrix as it was last built.
    Vertex Project(float x, float y, float z) {
        object.AllocateMesh(1, 0);
        object.vertices[0].position = {x, y, z, 1.0f};
        camera.BuildViewMatrix();
        SetIdentity(world);
        object.Project(camera, world);
        return object.vertices[0];
    }
};

TEST(Object, ProjectsThroughTheCamera) {
    // screenX = 160 + 240 * 10 / 240 = 170. screenY = 120 + 240 * (-20) / 240 = 100, so y is added
    // and not flipped. depth is z rounded to a whole number.
    Vertex v = OneVertex().Project(10, -20, 240);
    EXPECT_EQ(v.screenX, 170.0f);
    EXPECT_EQ(v.screenY, 100.0f);
    EXPECT_EQ(v.depth, 240);
    EXPECT_EQ(OneVertex().Project(0, 0, 2.5f).depth, 2);  // ties to even
    EXPECT_EQ(OneVertex().Project(0, 0, 0.3f).depth, 0);
    // At or behind the camera: marked unusable, no division.
    for (float z : {0.0f, -0.0f, -0.3f, -50.0f}) {
        // For any z at or behind the camera, depth is set to -1 and the screen position stays at
        // the viewport centre.
        Vertex behind = OneVertex().Project(10, -20, z);
        EXPECT_EQ(behind.depth, -1) << z;
        EXPECT_EQ(behind.screenX, 160.0f) << z;
    }

    // A moved and turned camera: camera space = R q - position.
    OneVertex seen;
    seen.camera.SetPosition(0, 0, -100);
    seen.camera.SetRotation(0, 0, 1.5707963f);
    Vertex turned = seen.Project(10, 0, 140);  // R turns (10, 0) to (0, 10); z 140 + 100
    EXPECT_NEAR(turned.screenX, 160.0f, 1e-3f);
    // After the turn the point is (0, 10, 240) in camera space, so screenY = 120 + 240 * 10 / 240
    // = 130.
    EXPECT_NEAR(turned.screenY, 120.0f + 240.0f * 10.0f / 240.0f, 1e-3f);
    EXPECT_EQ(turned.depth, 240);
}

TEST(Object, FacesRunningCounterClockwiseOnTheScreenAreVisible) {
    Object object;
    object.AllocateMesh(4, 3);
    const float xy[4][2] = {{0, 0}, {0, 10}, {10, 0}, {5, 5}};
    for (int i = 0; i < 4; i++) {
        object.vertices[i].screenX = xy[i][0];
        object.vertices[i].screenY = xy[i][1];
    }
    // Face 1 is face 0 with two corners swapped. Face 2 repeats vertex 3, so it has zero area.
    const int32_t faces[3][3] = {{0, 1, 2}, {0, 2, 1}, {0, 3, 3}};
    for (int f = 0; f < 3; f++)
        for (int k = 0; k < 3; k++) object.faces[f].indices[k] = faces[f][k];
    object.UpdateVisibility();
    EXPECT_EQ(object.faces[0].visible, 1);
    EXPECT_EQ(object.faces[1].visible, 0);  // clockwise
    EXPECT_EQ(object.faces[2].visible, 1);  // no area
}

// Each Animate call applies at most one position key and one rotation key, and only once the time
// passed is later than that key's time.
TEST(Object, AnimateStepsOneKeyPerCallStrictlyAfterItsTime) {
    Object object;
    object.AllocateKeys(2, 1);
    object.positionKeys[0] = {1.0, 1, 2, 3};
    object.positionKeys[1] = {2.0, 4, 5, 6};
    object.rotationKeys[0] = {3.0, 0.5f, 0.25f, 0.125f};

    object.Animate(1.0);  // exactly at the key: not yet
    EXPECT_EQ(object.position.x, 0.0f);
    object.Animate(5.0);  // both due, only the first taken
    EXPECT_EQ(object.position.x, 1.0f);
    EXPECT_EQ(object.position.z, 3.0f);
    EXPECT_EQ(object.rotation[0], 0.5f);
    object.Animate(5.0);
    EXPECT_EQ(object.position.y, 5.0f);
    // The last key stays current. A time earlier than that key applies nothing, and any later time
    // applies the key again, overwriting the value set by hand.
    object.position.x = 9;  // the cursor rests on the last key, which applies again
    object.Animate(0.5);    // a time going back undoes nothing
    EXPECT_EQ(object.position.x, 9.0f);
    object.Animate(6.0);
    EXPECT_EQ(object.position.x, 4.0f);
}

// While the parent is disabled, Animate does not reach its children. Deleting the parent also
// frees the child with its mesh and keys, so the block count returns to where it was.
TEST(Object, ADisabledParentStopsItsChildrensKeysAndDeletingFreesTheSubtree) {
    int32_t before = gMemoryManager.BlockCount();
    Object* parent = new Object();
    Object* child = new Object();
    parent->children.Append(child);
    child->AllocateMesh(3, 1);
    child->AllocateKeys(1, 0);
    child->positionKeys[0] = {0.0, 7, 7, 7};
    parent->enabled = 0;
    parent->Animate(1.0);
    EXPECT_EQ(child->position.x, 0.0f);
    parent->enabled = 1;
    parent->Animate(1.0);
    EXPECT_EQ(child->position.x, 7.0f);
    delete parent;
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

// Add hands out the next free index, and Clear starts the count from 0 again.
TEST(MaterialTable, AddCountsUp) {
    MaterialTable table;
    EXPECT_EQ(table.Add(), 0);
    EXPECT_EQ(table.Add(), 1);
    EXPECT_EQ(table.Add(), 2);
    table.Clear();
    EXPECT_EQ(table.Add(), 0);
}

TEST(MaterialTable, TheHundredAndFirstIsFatal) {
    // EXPECT_EXIT runs the block in a child process. Adding kCapacity + 1 materials must make that
    // process exit with code 1 and print the message.
    EXPECT_EXIT(
        {
            MaterialTable table;
            for (int i = 0; i <= MaterialTable::kCapacity; i++) table.Add();
        },
        testing::ExitedWithCode(1), "More than 100 materials");
}

TEST(UnitNormal, OfAFaceAndOfNoArea) {
    // The cross product of (2, 0, 0) and (0, 3, 0) is (0, 0, 6), which normalises to (0, 0, 1); w
    // is set to 1.
    Vector4 n = UnitNormal({0, 0, 0, 1}, {2, 0, 0, 1}, {0, 3, 0, 1});
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 1.0f);
    EXPECT_EQ(n.w, 1.0f);
    // The three points lie on one line, so the cross product is zero. The result is then a zero
    // vector rather than a division by zero.
    Vector4 none = UnitNormal({1, 1, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 1});
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

}  // namespace
