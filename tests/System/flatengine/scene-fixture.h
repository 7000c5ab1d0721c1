// Small scenes for the FlatEngine tests: scene files written with the format's
// writer into a scratch folder, and a renderer bound to a frame of its own.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Base/System/FlatEngine/Object.h"
#include "Base/System/FlatEngine/ffl-format.h"
#include "Base/System/FlatEngine/flatrenderer.h"

// A material whose ambient colour is (r, g, b) and whose other terms are 0.
inline SceneMaterial FlatMaterial(int32_t id, float r, float g, float b) {
    SceneMaterial m{};
    m.id = id;
    m.ambient[0] = r, m.ambient[1] = g, m.ambient[2] = b;
    return m;
}

// An object with the given vertices (file frame) and faces, at the top level.
inline SceneObject MeshObject(int32_t id, int32_t parentId, std::vector<Vector3> vertices,
                              std::vector<SceneFace> faces, int32_t materialId = 0) {
    SceneObject o{};
    o.id = id;
    o.parentId = parentId;
    o.materialId = materialId;
    o.vertices = std::move(vertices);
    o.faces = std::move(faces);
    return o;
}

// A scratch folder of this process, removed when the fixture goes.
class SceneFolder {
public:
    SceneFolder() {
        path = std::filesystem::temp_directory_path() / ("lumora-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
    }
    ~SceneFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Writes bytes as name in the folder; returns the absolute path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::string file = (path / name).string();
        FILE* f = fopen(file.c_str(), "wb");
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return file;
    }
    std::string Write(const std::string& name, const SceneFile& scene) const {
        return Write(name, WriteScene(scene));
    }
    std::filesystem::path path;
};

// The display's renderer device for the test, bound to a frame of its own.
struct TestFrame {
    FlatRenderer renderer;  // registers itself with the display
    std::vector<uint32_t> pixels;
    int32_t width, height;

    TestFrame(int32_t w = 320, int32_t h = 240, uint32_t fill = 0) : width(w), height(h) {
        renderer.Init();
        pixels.assign((size_t)w * h, fill);
        renderer.pixels = pixels.data();
        renderer.rowLength = w;
        renderer.height = h;
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[(size_t)y * width + x]; }
    int32_t CountOf(uint32_t colour) const {
        int32_t n = 0;
        for (uint32_t p : pixels) n += p == colour;
        return n;
    }
};
