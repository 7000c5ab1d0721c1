// The scenebuild program: its exit codes and messages, a round trip through
// files, and the show's scenes as built into data-gen, checked against the
// cameras that show them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/scenebuild/camera-path.h"
#include "tests/System/resources/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

SceneFile ReadScene(const fs::path& path) {
    std::string bytes = ReadText(path);
    SceneFile scene;
    std::string fault;
    EXPECT_TRUE(ParseScene((const uint8_t*)bytes.data(), bytes.size(), scene, fault)) << path << ": " << fault;
    return scene;
}

struct Outcome {
    int code;
    std::string out, err;
};

class ScenebuildTool : public testing::Test {
protected:
    Outcome Invoke(const std::string& arguments) {
        std::string command =
            std::string(LUMORA_BINARY_DIR "/tools/scenebuild/scenebuild ") + arguments + " >out.log 2>err.log";
        int status = system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText("out.log"), ReadText("err.log")};
    }
    ScratchFolder scratch;  // the current directory while the test runs
};

TEST_F(ScenebuildTool, UsageErrorsExitTwo) {
    for (const char* arguments : {"", "one.scn", "a b c", "--frobnicate x.ffl", "-x out.ffl"}) {
        Outcome o = Invoke(arguments);
        EXPECT_EQ(o.code, 2) << arguments;
        EXPECT_NE(o.err.find("Usage:"), std::string::npos) << arguments;
    }
    EXPECT_EQ(Invoke("--help").code, 0);
}

TEST_F(ScenebuildTool, FaultsExitOneNamingFileAndLine) {
    WriteText("bad.scn", "material m\nobject a material m\n box 0 0 0 1 1 0\n");
    Outcome o = Invoke("bad.scn out.ffl");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "scenebuild: bad.scn:3: the box is flat\n");
    EXPECT_FALSE(fs::exists("out.ffl"));

    WriteText("cycle.scn", "material m\nobject a material m parent a\n");
    o = Invoke("cycle.scn out.ffl");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "scenebuild: cycle.scn: object 0 (id 1) is its own ancestor\n");

    o = Invoke("missing.scn out.ffl");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "scenebuild: cannot read missing.scn\n");

    WriteText("old.ffl", std::string("\x36\x31\x31\x55\x00\x00\x00\x00", 8));
    o = Invoke("--dump old.ffl");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "scenebuild: old.ffl: 3D-Object hat falsches Format (alte File-Version)!\n");
}

TEST_F(ScenebuildTool, DumpRebuildsTheSameFile) {
    WriteText("a.scn",
              "material gold\n ambient 0.4 0.2 0.1\n shininess 8\n"
              "object plate material gold parent word\n slab -10 -3 -1 10 3 0 4 2\n"
              "object word material gold\n position 10 20 30\n rotation 0.4 0 -0.2\n"
              " text 0 0 0 2 4 0.2 \"VELMOR\"\n rotkeys 0 1 0.25 0 0 0 0 0 1\n");
    ASSERT_EQ(Invoke("a.scn a.ffl").code, 0);
    Outcome dump = Invoke("--dump a.ffl");
    ASSERT_EQ(dump.code, 0) << dump.err;
    WriteText("b.scn", dump.out);
    ASSERT_EQ(Invoke("b.scn b.ffl").code, 0) << ReadText("err.log");
    EXPECT_EQ(ReadText("a.ffl"), ReadText("b.ffl"));
    // The same description gives the same bytes every time.
    ASSERT_EQ(Invoke("a.scn c.ffl").code, 0);
    EXPECT_EQ(ReadText("a.ffl"), ReadText("c.ffl"));
}

TEST_F(ScenebuildTool, PathCheckRefusesAVertexBehindTheCamera) {
    // The first camera pose, (100, -10, -200) at angles (1.57075, -0.5, 0),
    // stands in the world at R^T (100, -10, -200): about (-8.1, -223.5, 10).
    // A triangle around that point is behind the camera or beside it.
    WriteText("near.scn",
              "material m\nobject a material m\n triangle -8 -230 0  0 -230 0  -8 -230 20\n"
              "object logo material m\n position 197 9 20\n box -5 -5 -5 5 5 5\n");
    ASSERT_EQ(Invoke("near.scn near.ffl").code, 0);
    Outcome o = Invoke("--check-qorv-path near.ffl");
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("near.ffl: a vertex comes to depth -"), std::string::npos) << o.err;
}

// Rz Ry Rx v for angles (x first), written out in doubles.
void Rotate(const Vector3& angles, double x, double y, double z, double out[3]) {
    double sx = sin(angles.x), cx = cos(angles.x), sy = sin(angles.y), cy = cos(angles.y);
    double sz = sin(angles.z), cz = cos(angles.z);
    double y1 = cx * y - sx * z, z1 = sx * y + cx * z;     // about x
    double x2 = cy * x + sy * z1, z2 = -sy * x + cy * z1;  // about y
    out[0] = cz * x2 - sz * y1;                            // about z
    out[1] = sz * x2 + cz * y1;
    out[2] = z2;
}

// The camera model: camera-space p = R q - position.
void ToCamera(const CameraPose& c, double x, double y, double z, double out[3]) {
    Rotate(c.rotation, x, y, z, out);
    out[0] -= c.position.x;
    out[1] -= c.position.y;
    out[2] -= c.position.z;
}

TEST(ShowScenes, TheTitleStaysInFrontAndTheLastViewFramesIt) {
    SceneFile scene = ReadScene(LUMORA_BINARY_DIR "/data-gen/qorv_final.ffl");
    ASSERT_GE(scene.objects.size(), 2u);
    const SceneObject& logo = scene.objects.back();
    EXPECT_EQ(logo.parentId, kSceneNoParent);
    EXPECT_GT(logo.faces.size(), 100u);

    PathReport report;
    std::string fault;
    EXPECT_TRUE(CheckQorvPath(scene, 20.0f, report, fault)) << fault;

    // The camera's own frames against the path keys: key 5 at 5 s, key 13 from 13 s.
    std::vector<CameraPose> frames = QorvCameraFrames();
    EXPECT_EQ(frames[5 * 70].position.x, 150.0f);
    EXPECT_EQ(frames[20 * 70].rotation.x, 3.1415925f);
    EXPECT_EQ(frames.back().position.y, -140.0f);

    // Independently, in doubles: in the last pose every vertex of every
    // object (the logo's parent is the top, its children follow it) lands on
    // the screen with a margin, and the whole title spans most of its width.
    CameraPose end = QorvCameraAt(20.0f);
    double left = 1e9, right = -1e9;
    for (const SceneObject& o : scene.objects) {
        for (const Vector3& v : o.vertices) {  // stored in the parent's frame; the parent is the logo or the top
            double wx = v.x, wy = v.y, wz = v.z;
            if (o.parentId == logo.id) {  // carried by the logo: R v + its position
                double p[3];
                Rotate(logo.rotation, v.x, v.y, v.z, p);
                wx = p[0] + logo.position.x;
                wy = p[1] + logo.position.y;
                wz = p[2] + logo.position.z;
            }
            double p[3];
            ToCamera(end, wx, wy, wz, p);
            ASSERT_GT(p[2], 20.0);
            double sx = 160 + 240 * p[0] / p[2], sy = 120 + 240 * p[1] / p[2];
            EXPECT_GT(sx, 4);
            EXPECT_LT(sx, 316);
            EXPECT_GT(sy, 40);
            EXPECT_LT(sy, 200);
            left = std::fmin(left, sx);
            right = std::fmax(right, sx);
        }
    }
    EXPECT_GT(right - left, 200);
}

TEST(ShowScenes, TheCrystalSuitsFlatWorldsFirstCamera) {
    // FlatWorld's first scene gets a camera at the origin looking along +z,
    // fov 1 over 320 x 240: focal 240.
    SceneFile scene = ReadScene(LUMORA_BINARY_DIR "/data-gen/crystal.ffl");
    ASSERT_EQ(scene.objects.size(), 1u);
    const SceneObject& crystal = scene.objects[0];
    EXPECT_EQ(crystal.faces.size(), 320u);
    for (const Vector3& v : crystal.vertices) {  // stored in the scene's frame
        ASSERT_GT(v.z, 50);
        double sx = 160 + 240 * v.x / v.z, sy = 120 + 240 * v.y / v.z;
        EXPECT_GT(sx, 40);
        EXPECT_LT(sx, 280);
        EXPECT_GT(sy, 20);
        EXPECT_LT(sy, 220);
        // Water objects divide by the distance from the object's z axis, in
        // the object's frame: position (0, 0, 170), turned about z only.
        EXPECT_GT(std::hypot(v.x, v.y), 0.5);
    }
    EXPECT_GT(crystal.rotationKeys.size(), 1000u);
}

}  // namespace
