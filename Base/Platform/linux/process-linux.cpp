// The program's folder, F12's folder and the memory figures on Linux.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Base/Platform/os.h"

// The program's folder comes from the /proc/self/exe link; an empty string means the link could
// not be read.
std::string ProgramFolder() {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
}

// The current folder, else the XDG pictures folder: the program's own rule.
std::string SystemScreenshotFolder() { return ""; }

int64_t PeakMemoryKiB() {
    struct rusage usage = {};
    // On Linux ru_maxrss is already in KiB; a failed call leaves the zeroed struct, so the answer
    // is 0.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int64_t OwnMemoryKiB() {
    FILE* status = fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long long kib = 0;
    // Only the RssAnon line counts: anonymous resident memory, without file-backed pages. A
    // missing line or an unreadable file gives 0.
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "RssAnon:", 8) == 0) {
            sscanf(line + 8, "%lld", &kib);
            break;
        }
    fclose(status);
    return kib;
}

bool DisplayReachable() {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return true;
    // With neither display variable set, the default Wayland socket in the runtime folder still
    // counts as a reachable display.
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::string socket = std::string(runtime) + "/wayland-0";
    return access(socket.c_str(), F_OK) == 0;
}

std::filesystem::path NativePath(const std::string& name) { return std::filesystem::path(name); }
std::string NativeName(const std::filesystem::path& path) { return path.string(); }

bool CanExportVideo() { return true; }
