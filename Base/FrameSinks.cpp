/*
 * Implements the window, screenshot and record sinks, and picks where screenshots go. The
 * screenshot folder is the system's own answer when it gives one. Otherwise ScreenshotFolder tries
 * the current folder, then the XDG pictures folder (from the environment or user-dirs.dirs), then
 * home, taking each only when it is a writable directory. The record sink makes its folder up
 * front and hands each frame to a FrameRecorder, whose Finish runs at End.
 */
#include "Base/FrameSinks.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Base/FrameRecorder.h"
#include "Base/Platform/os.h"
#include "Base/Platform/png/png-writer.h"
#include "Base/System/effect.h"
#include "Base/System/layer.h"
#include "Base/System/utils.h"

// The pixels are not read here; the display presents what it already holds.
void WindowSink::TakeFrame(const uint32_t*, int32_t, int64_t) { gDisplay.Present(); }

void ScreenshotSink::TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) {
    if (Take()) SaveScreenshot(pixels, rowLength, index);
}

void SaveScreenshot(const uint32_t* pixels, int32_t rowLength, int64_t index) {
    char name[32];
    // Index 42 gives lumora-000042.png.
    snprintf(name, sizeof name, "lumora-%06lld.png", (long long)index);
    std::string folder = SystemScreenshotFolder();
    if (folder.empty())
        folder = ScreenshotFolder(".", getenv("HOME"), getenv("XDG_CONFIG_HOME"), getenv("XDG_PICTURES_DIR"));
    // A folder of "." leaves the bare name, so the file lands in the current folder.
    std::string path = folder == "." ? std::string(name) : NativeName(NativePath(folder) / name);
    if (WritePng(path.c_str(), pixels, kScreenWidth, kScreenHeight, rowLength)) {
        printf("%s\n", path.c_str());
        fflush(stdout);
    } else {
        fprintf(stderr, "lumora: can't write the screenshot %s: %s\n", path.c_str(), strerror(errno));
    }
}

namespace {

bool Writable(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(NativePath(folder), ec) &&
           access(folder.c_str(), W_OK) == 0;
}

// XDG_PICTURES_DIR from user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/Pictures"
// or with an absolute path; "" when the file has none.
std::string PicturesFromUserDirs(const std::string& file, const std::string& home) {
    FILE* in = fopen(file.c_str(), "r");
    if (!in) return "";
    char line[1024];
    std::string found;
    const char key[] = "XDG_PICTURES_DIR=\"";
    while (fgets(line, sizeof line, in)) {
        // Only lines that start exactly with the key match, with no leading blanks; the last
        // matching line wins.
        if (strncmp(line, key, sizeof key - 1) != 0) continue;
        std::string value = line + sizeof key - 1;
        size_t quote = value.find('"');
        if (quote == std::string::npos) continue;
        value.resize(quote);
        // With home /home/u, "$HOME/Pictures" becomes /home/u/Pictures; a value that is still not
        // absolute after this is skipped.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') found = value;
    }
    fclose(in);
    return found;
}

}  // namespace

std::string ScreenshotFolder(const std::string& current, const char* home, const char* xdgConfigHome,
                             const char* xdgPictures) {
    if (Writable(current)) return current;
    std::string homeFolder = home ? home : "";
    // A relative or empty XDG pictures variable counts as unset.
    std::string pictures = xdgPictures && *xdgPictures == '/' ? xdgPictures : "";
    if (pictures.empty() && !homeFolder.empty()) {
        std::string config = xdgConfigHome && *xdgConfigHome == '/' ? xdgConfigHome : homeFolder + "/.config";
        pictures = PicturesFromUserDirs(config + "/user-dirs.dirs", homeFolder);
        if (pictures.empty()) pictures = homeFolder + "/Pictures";
    }
    if (Writable(pictures)) return pictures;
    if (Writable(homeFolder)) return homeFolder;
    return current;  // nowhere writable: the attempt reports why
}

RecordSink::RecordSink(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(NativePath(dir), ec);
    std::error_code ignored;
    // The folder is checked after creation, so a folder that already existed passes and a file in
    // its place fails. ec names the cause when creation reported one.
    if (!std::filesystem::is_directory(NativePath(dir), ignored))
        FatalError("Can't create the recording folder %s: %s", dir.c_str(),
                   ec ? ec.message().c_str() : "not a folder");
    recorder = std::make_unique<FrameRecorder>(dir, kScreenWidth, kScreenHeight);
}

RecordSink::~RecordSink() {}

void RecordSink::TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) {
    recorder->Add(pixels, rowLength, index);
}

void RecordSink::End(bool, int64_t) { recorder->Finish(); }
