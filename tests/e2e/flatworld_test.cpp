// The built program showing a FlatWorld scene headless: a one-triangle scene
// file beside the script (read from the run's folder on disk) is drawn with
// the frame's delay, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>

#include "Base/System/FlatEngine/ffl-format.h"
#include "tests/e2e/show_run.h"

namespace {

// One triangle straight ahead of the FlatWorld's own camera at depth 240: on
// the screen (160, 120), (160, 136), (176, 120). Its material is ambient
// only, (0.2, 0.4, 0.6) = 0x336699.
void WriteTriangleScene(const ShowRun& run, const char* name) {
    SceneFile scene;
    SceneObject o{};
    o.id = 1;
    o.parentId = kSceneNoParent;
    o.materialId = 3;
    o.vertices = {{0, 0, 240}, {0, 16, 240}, {16, 0, 240}};
    o.faces = {{{0, 1, 2}}};
    scene.objects = {o};
    SceneMaterial m{};
    m.id = 3;
    m.ambient[0] = 0.2f, m.ambient[1] = 0.4f, m.ambient[2] = 0.6f;
    scene.materials = {m};
    std::vector<uint8_t> bytes = WriteScene(scene);
    FILE* f = fopen((run.Folder() / name).string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool InTriangle(int32_t x, int32_t y) { return y >= 120 && y < 136 && x >= 160 && x < 176 - (y - 120); }

void ExpectTriangleFrame(const Picture& frame, uint32_t background, uint32_t triangle) {
    for (int32_t y = 0; y < 240; y++)
        for (int32_t x = 0; x < 320; x++)
            ASSERT_EQ(frame.At(x, y), InTriangle(x, y) ? triangle : background) << x << "," << y;
}

std::string Show(const char* parameters) {
    return std::string(
               "[EFFECTS]\r\n1 ScreenClearer\r\n2 FlatWorld\r\n"
               "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 255\r\n1 2\r\n4 2 ") +
           parameters +
           "\r\n"
           "[EVENT]\r\nTIME\r\n0.05\r\n99\r\n";
}

TEST(FlatWorldShow, TheSceneShowsFromTheSecondFrameOn) {
    ShowRun run;
    WriteTriangleScene(run, "tri.ffl");
    run.PackShow(Show("Scene: tri.ffl"));
    ASSERT_EQ(run.Run("--frames 100"), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), 6);
    EXPECT_TRUE(run.Frame(0).IsFilledWith(0x0000FF));  // queued, not yet filled
    for (int32_t k = 1; k < 6; k++) ExpectTriangleFrame(run.Frame(k), 0x0000FF, 0x336699);
}

TEST(FlatWorldShow, PolyGeneratorOneAddsTheFacesOntoTheBackground) {
    ShowRun run;
    WriteTriangleScene(run, "tri.ffl");
    run.PackShow(Show("PolyGenerator: 1 Scene: tri.ffl"));
    ASSERT_EQ(run.Run("--frames 100"), 0) << run.errors;
    ExpectTriangleFrame(run.Frame(2), 0x0000FF, 0x3366FF);
}

TEST(FlatWorldShow, ADamagedSceneEndsTheRunNamingTheFile) {
    ShowRun run;
    FILE* f = fopen((run.Folder() / "bad.ffl").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("611V", f);
    fclose(f);
    run.PackShow(Show("Scene: bad.ffl"));
    EXPECT_EQ(run.Run("--frames 100"), 1);
    EXPECT_NE(run.errors.find("bad.ffl"), std::string::npos) << run.errors;
}

}  // namespace
