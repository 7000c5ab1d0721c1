// The FlatEngine's speed: a whole QorvLogo frame (keys, transform, lighting,
// sort, fill) on a logo-sized scene, and the fill rate of large triangles
// against memset over the same pixels.
//
// Two logo scenes: the show's own (built into build/data-gen, 772 faces), seen
// at 6 s where it fills much of the view, and a larger stand-in made here: a
// 40 x 20 grid of quads (1600 faces towards the camera, 1600 turned away, as
// on a closed solid) over most of the first camera view, seen at 0 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Base/System/FlatEngine/ffl-format.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/effect.h"
#include "effects/QorvLogo/qorv-logo.h"

namespace {

// The world point that the camera at its first path key sees at camera-space
// (x, y, z): camera space is R q - position, so q = R^T (p + position).
Vector3 SeenAtStart(float x, float y, float z) {
    Matrix4 turn, back;
    FromAngles(turn, 1.57075f, -0.5f, 0, 0, 0, 0);
    Transpose(turn, back);
    Vector4 q;
    Transform(back, Vector4{x + 100, y - 10, z - 200, 1}, q);
    return {q.x, q.y, q.z};
}

SceneFile StandInLogo() {
    SceneObject o{};
    o.id = 1;
    o.parentId = kSceneNoParent;
    o.materialId = 0;
    const int columns = 40, rows = 20;
    for (int j = 0; j <= rows; j++)
        for (int i = 0; i <= columns; i++) {
            float x = -150.0f + 300.0f * i / columns, y = -100.0f + 200.0f * j / rows;
            o.vertices.push_back(SeenAtStart(x, y, 300.0f + 10.0f * std::sin(0.7f * i + 0.3f * j)));
        }
    for (int j = 0; j < rows; j++)
        for (int i = 0; i < columns; i++) {
            int32_t a = j * (columns + 1) + i, b = a + 1, c = a + columns + 1, d = c + 1;
            o.faces.push_back({{a, c, b}});  // towards the camera
            o.faces.push_back({{b, c, d}});
            o.faces.push_back({{a, b, c}});  // turned away
            o.faces.push_back({{b, d, c}});
        }
    SceneMaterial m{};
    m.id = 0;
    m.shininess = 8.0f;
    SceneFile scene;
    scene.objects = {o};
    scene.materials = {m};
    return scene;
}

// A renderer device bound to a frame of its own.
struct Frame {
    FlatRenderer renderer;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreenWidth * kScreenHeight, 0);
    Frame() {
        renderer.Init();
        renderer.pixels = pixels.data();
        renderer.rowLength = kScreenWidth;
        renderer.height = kScreenHeight;
        Camera whole(0, 0, kScreenWidth, kScreenHeight, 1.0f);
        renderer.SetCamera(&whole);
    }
};

const char kBuiltLogo[] = LUMORA_BINARY_DIR "/data-gen/qorv_final.ffl";

// Arg 0: the stand-in; 1: the show's logo.
void BM_QorvLogoFrame(benchmark::State& state) {
    bool builtLogo = state.range(0) == 1;
    if (builtLogo && !std::filesystem::is_regular_file(kBuiltLogo)) {
        state.SkipWithError("build the show's data first (qorv_final.ffl is missing)");
        return;
    }
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lumora-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (builtLogo) {
        std::filesystem::copy_file(kBuiltLogo, folder / QorvLogo::kSceneName,
                                   std::filesystem::copy_options::overwrite_existing);
    } else {
        std::vector<uint8_t> bytes = WriteScene(StandInLogo());
        FILE* f = fopen((folder / QorvLogo::kSceneName).string().c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    double time = builtLogo ? 6.0 : 0.0;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        Frame frame;
        QorvLogo logo(0, 0, kScreenWidth, kScreenHeight);
        int64_t frames = 0;
        for (auto _ : state) {
            logo.Advance(time);
            logo.Draw(frame.pixels.data(), kScreenWidth);
            frames++;
        }
        state.SetItemsProcessed(frames);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QorvLogoFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

PolygonRecord Record(double x0, double y0, double x1, double y1, double x2, double y2, int32_t mode) {
    PolygonRecord r{};
    r.x0 = (int32_t)std::lrint(x0 * 65536), r.y0 = (int32_t)std::lrint(y0 * 65536);
    r.x1 = (int32_t)std::lrint(x1 * 65536), r.y1 = (int32_t)std::lrint(y1 * 65536);
    r.x2 = (int32_t)std::lrint(x2 * 65536), r.y2 = (int32_t)std::lrint(y2 * 65536);
    r.colour = 0x00405060;
    r.mode = mode;
    r.vertexCount = 3;
    return r;
}

// Two triangles that cover the frame exactly (76,800 pixels), in one mode.
void BM_FillLargeTriangles(benchmark::State& state) {
    Frame frame;
    int32_t mode = (int32_t)state.range(0);
    PolygonRecord upper = Record(0, 0, 0, 240, 320, 0, mode);
    PolygonRecord lower = Record(320, 0, 0, 240, 320, 240, mode);
    for (auto _ : state) {
        frame.renderer.FillPolygon(upper);
        frame.renderer.FillPolygon(lower);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 4);
}
BENCHMARK(BM_FillLargeTriangles)->Arg(0)->Arg(1)->Arg(2);

void BM_MemsetFrame(benchmark::State& state) {
    std::vector<uint32_t> pixels(kScreenWidth * kScreenHeight, 0);
    int value = 0;
    for (auto _ : state) {
        memset(pixels.data(), value++ & 0xFF, pixels.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 4);
}
BENCHMARK(BM_MemsetFrame);

}  // namespace
