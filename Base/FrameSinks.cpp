#include "Base/FrameSinks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Base/FrameRecorder.h"
#include "Base/Platform/png-writer.h"
#include "Base/System/effect.h"
#include "Base/System/layer.h"
#include "Base/System/utils.h"

void WindowSink::TakeFrame(const uint32_t*, int32_t, int64_t) { gDisplay.Present(); }

bool ScreenshotSink::OnKey(int32_t code, int32_t pressed, float) {
    if (code == kKeyF12 && pressed) wanted = true;
    return true;
}

void ScreenshotSink::TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) {
    if (!wanted) return;
    wanted = false;
    char name[32];
    snprintf(name, sizeof name, "lumora-%06lld.png", (long long)index);
    if (WritePng(name, pixels, kScreenWidth, kScreenHeight, rowLength)) {
        printf("%s\n", name);
        fflush(stdout);
    } else {
        fprintf(stderr, "lumora: can't write the screenshot %s: %s\n", name, strerror(errno));
    }
}

RecordSink::RecordSink(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir))
        FatalError("Can't create the recording folder %s: %s", dir.c_str(),
                   ec ? ec.message().c_str() : "not a folder");
    recorder = std::make_unique<FrameRecorder>(dir, kScreenWidth, kScreenHeight);
}

RecordSink::~RecordSink() {}

void RecordSink::TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) {
    recorder->Add(pixels, rowLength, index);
}

void RecordSink::End(bool, int64_t) { recorder->Finish(); }
