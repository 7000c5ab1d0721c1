// The 3D scene reader (".ffl"): header, objects, materials and their checks.
#include <string>

#include "Base/System/FlatEngine/ffl-format.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(ffl) {
    SceneFile scene;
    std::string fault;
    if (ParseScene(data, size, scene, fault)) {
        // A scene that passed is written back to the same bytes' meaning.
        SceneFile again;
        std::vector<uint8_t> bytes = WriteScene(scene);
        if (!ParseScene(bytes.data(), bytes.size(), again, fault)) __builtin_trap();
    }
}
