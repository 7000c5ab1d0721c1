// scenebuild: turns a scene description into a ".ffl" scene file, prints a
// scene file back as a description, and checks a logo against QorvLogo's
// camera flight.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/file-bytes.h"
#include "tools/scenebuild/camera-path.h"
#include "tools/scenebuild/scene-text.h"

namespace {

const char kUsage[] =
    "Usage:\n"
    "  scenebuild DESCRIPTION OUT.ffl      build a scene file from a description\n"
    "  scenebuild --dump FILE.ffl          print a scene file as a description\n"
    "  scenebuild --check-qorv-path FILE.ffl\n"
    "                                      check that every vertex stays in front of\n"
    "                                      QorvLogo's camera in every frame; print where\n"
    "                                      the scene lies on the screen in the held poses\n";

// Bad usage exits with 2; Fail uses 1 for a failed read, build or check.
int Usage() {
    fputs(kUsage, stderr);
    return 2;
}

int Fail(const std::string& message) {
    fprintf(stderr, "scenebuild: %s\n", message.c_str());
    return 1;
}

bool ReadScene(const char* path, SceneFile& scene, std::string& fault) {
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) {
        fault = std::string("cannot read ") + path;
        return false;
    }
    if (!ParseScene((const uint8_t*)bytes.data(), bytes.size(), scene, fault)) {
        while (!fault.empty() && fault.back() == '\n') fault.pop_back();
        fault = std::string(path) + ": " + fault;
        return false;
    }
    return true;
}

int Build(const char* in, const char* out) {
    std::string text;
    if (!ReadFileBytes(in, &text)) return Fail(std::string("cannot read ") + in);
    SceneFile scene;
    int line = 0;
    std::string fault;
    if (!BuildScene(text, scene, line, fault)) {
        if (line > 0) return Fail(std::string(in) + ":" + std::to_string(line) + ": " + fault);
        return Fail(std::string(in) + ": " + fault);
    }
    std::vector<uint8_t> bytes = WriteScene(scene);
    if (!WriteFileBytes(out, bytes.data(), bytes.size())) return Fail(std::string("cannot write ") + out);
    return 0;
}

int Dump(const char* path) {
    SceneFile scene;
    std::string fault;
    if (!ReadScene(path, scene, fault)) return Fail(fault);
    fputs(DumpScene(scene).c_str(), stdout);
    return 0;
}

int CheckPath(const char* path) {
    SceneFile scene;
    std::string fault;
    if (!ReadScene(path, scene, fault)) return Fail(fault);
    PathReport report;
    // Vertices must stay at least 1 unit in front of the camera's plane.
    bool ok = CheckQorvPath(scene, 1.0f, report, fault);
    // The report is printed even when the check fails, so the nearest depth and the screen boxes
    // are visible alongside the fault.
    printf("nearest depth %.2f at %.3f s\n", report.nearestDepth, report.nearestTime);
    for (const PathReport::Pose& p : report.poses)
        printf("%-18s screen x %7.1f .. %7.1f, y %7.1f .. %7.1f; depth %6.1f .. %6.1f\n", p.name, p.left, p.right,
               p.top, p.bottom, p.nearDepth, p.farDepth);
    if (!ok) return Fail(std::string(path) + ": " + fault);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Help goes to stdout with exit status 0; every other wrong call sends usage to stderr.
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) return Usage();
    if (!strcmp(argv[1], "--dump")) return Dump(argv[2]);
    if (!strcmp(argv[1], "--check-qorv-path")) return CheckPath(argv[2]);
    // A first word starting with "-" is an unknown option; a path starting with "-" is refused too
    // rather than built.
    if (argv[1][0] == '-' || argv[2][0] == '-') return Usage();
    return Build(argv[1], argv[2]);
}
