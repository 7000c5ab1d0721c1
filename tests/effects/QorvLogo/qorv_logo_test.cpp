// QorvLogo on a small logo scene of the test's own (written as
// "qorv_final.ffl" into the current folder): its set-up, the camera flight
// and the rise that all instances share.
#include <gtest/gtest.h>

#include <unistd.h>

#include "effects/QorvLogo/qorv-logo.h"
#include "effects/catalog.h"
#include "tests/System/flatengine/scene-fixture.h"

namespace {

// The world point that the camera at its first path key sees at camera-space
// (x, y, 300): camera space is R q - position, so q = R^T (p + position).
Vector3 SeenAtStart(float x, float y) {
    Matrix4 turn, back;
    FromAngles(turn, 1.57075f, -0.5f, 0, 0, 0, 0);
    Transpose(turn, back);
    Vector4 q;
    Transform(back, Vector4{x + 100, y - 10, 300 - 200, 1}, q);
    return {q.x, q.y, q.z};
}

// Runs the test inside a scratch folder holding the logo scene: one triangle
// in the middle of the first camera view.
struct LogoFolder {
    SceneFolder folder;
    std::string previous;

    LogoFolder() {
        SceneFile scene;
        SceneObject logo = MeshObject(1, kSceneNoParent, {SeenAtStart(0, 0), SeenAtStart(0, 40), SeenAtStart(40, 0)},
                                      {{{0, 1, 2}}}, 5);
        scene.objects = {logo};
        SceneMaterial m = FlatMaterial(5, 0, 0, 0);
        m.shininess = 17.0f;
        scene.materials = {m};
        folder.Write(QorvLogo::kSceneName, scene);
        previous = std::filesystem::current_path().string();
        std::filesystem::current_path(folder.path);
    }
    ~LogoFolder() { std::filesystem::current_path(previous); }
};

void ExpectCamera(const Camera& c, Point3 position, Point3 rotation) {
    EXPECT_FLOAT_EQ(c.position[0], position.x);
    EXPECT_FLOAT_EQ(c.position[1], position.y);
    EXPECT_FLOAT_EQ(c.position[2], position.z);
    EXPECT_FLOAT_EQ(c.rotation[0], rotation.x);
    EXPECT_FLOAT_EQ(c.rotation[1], rotation.y);
    EXPECT_FLOAT_EQ(c.rotation[2], rotation.z);
}

TEST(QorvLogo, SetsUpTheLogoMaterialCameraAndLight) {
    LogoFolder folder;
    Effect* effect = gEffectCatalog.qorvLogo.Create();
    QorvLogo* logo = dynamic_cast<QorvLogo*>(effect);
    ASSERT_NE(logo, nullptr);
    const Material& m = logo->materials.Get(logo->logo->material);
    EXPECT_EQ(m.ambient[1], 0.1882353f);
    EXPECT_EQ(m.diffuse[0], 0.4f);
    EXPECT_EQ(m.specular[1], 0.32941177f);
    EXPECT_EQ(m.specularStrength, 0.2f);
    EXPECT_EQ(m.shininess, 17.0f);  // from the file
    EXPECT_EQ(logo->cameras.First(), logo->camera);
    ExpectCamera(*logo->camera, {0, -11, -300}, {1.57075f, -0.5f, 0});
    EXPECT_EQ(logo->camera->focal, 240.0f);
    Light* light = logo->lights.First();
    EXPECT_EQ(light->enabled, 1);
    EXPECT_EQ(light->position.z, 1000.0f);
    EXPECT_EQ(light->rangeSquared, 8000.0f * 8000.0f);
    EXPECT_EQ(light->r, 1.5f);
    EXPECT_EQ(logo->timeToDisplay, 26.0f);
    delete effect;
}

TEST(QorvLogo, TheCameraFollowsItsPathThenRises) {
    LogoFolder folder;
    QorvLogo logo(0, 0, 320, 240);
    logo.Advance(0.0);
    ExpectCamera(*logo.camera, {100, -10, -200}, {1.57075f, -0.5f, 0});
    logo.Advance(5.0);
    ExpectCamera(*logo.camera, {150, -50, 0}, {1.57075f, -0.6f, 0});
    logo.Advance(20.0);
    ExpectCamera(*logo.camera, {190, -50, -80}, {3.1415925f, -0.1f, -0.2f});

    logo.Advance(26.01);  // the rise starts where the path stands
    ExpectCamera(*logo.camera, {190, -50, -80}, {3.1415925f, -0.1f, -0.2f});
    logo.Advance(26.02);
    EXPECT_FLOAT_EQ(logo.camera->position[1], -50.06f);
    logo.Advance(26.03);
    EXPECT_FLOAT_EQ(logo.camera->position[1], -50.06f - 0.11f);
    for (int i = 0; i < 200; i++) logo.Advance(27.0);
    EXPECT_EQ(logo.camera->position[1], -140.0f);
    EXPECT_EQ(logo.camera->position[0], 190.0f);
    EXPECT_FLOAT_EQ(logo.camera->rotation[0], 3.1415925f);  // the angles stay

    // The rise is shared: a later instance goes on from there, not from the path.
    QorvLogo later(0, 0, 320, 240);
    later.Advance(30.0);
    EXPECT_EQ(later.camera->position[1], -140.0f);
}

TEST(QorvLogo, TimeToDisplayStartsTheRiseWhereThePathHasGot) {
    LogoFolder folder;
    QorvLogo logo(0, 0, 320, 240);
    logo.SetParameters("4 3 TimeToDisplay: 4.0");
    EXPECT_EQ(logo.timeToDisplay, 4.0f);
    logo.Advance(4.0);
    ExpectCamera(*logo.camera, {100, -11, -200}, {1.57075f, -0.5f, 0});
    logo.Advance(4.5);  // halfway from key 4 to key 5 (zero tangents)
    ExpectCamera(*logo.camera, {125, -30.5f, -100}, {1.57075f, -0.5f, 0});
    logo.Advance(4.6);
    EXPECT_FLOAT_EQ(logo.camera->position[1], -30.56f);
}

TEST(QorvLogo, DrawsTheLitLogo) {
    LogoFolder folder;
    TestFrame frame;
    QorvLogo logo(0, 0, 320, 240);
    for (int i = 0; i < 2; i++) {
        logo.Advance(0.0);
        logo.Draw(frame.pixels.data(), 320);
    }
    // About screen (160, 120), (160, 152), (192, 120): some 528 pixels (the
    // float path moves the corners by a fraction of a pixel).
    EXPECT_NEAR(320 * 240 - frame.CountOf(0), 32 * 33 / 2, 40);
    EXPECT_NE(frame.At(161, 121), 0u);
}

TEST(QorvLogo, AMissingSceneIsFatal) {
    SceneFolder empty;
    std::filesystem::current_path(empty.path);
    EXPECT_EXIT(QorvLogo(0, 0, 320, 240), testing::ExitedWithCode(1), "qorv_final.ffl");
}

}  // namespace
