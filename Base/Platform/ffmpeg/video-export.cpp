// The program's side of the video export: finds and loads the video module
// once, and hands every call to the encoder it makes.
#include "Base/Platform/ffmpeg/video-export.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "Base/Platform/ffmpeg/video-encoder.h"
#include "Base/Platform/os.h"
#include "Base/System/utils.h"

namespace {

[[noreturn]] void ReportFatal(const char* message) { FatalError("%s", message); }

// Beside the program (the build tree), then where the package installs it.
CreateVideoEncoderFunction LoadVideoModule() {
    static CreateVideoEncoderFunction create = nullptr;
    if (create) return create;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = ProgramFolder();
    std::string tried;
    for (const fs::path& path : {folder / kVideoModuleName, folder / ".." / "lib" / "lumora" / kVideoModuleName}) {
        if (!fs::exists(path, ec)) {
            tried += tried.empty() ? path.string() : ", " + path.string();
            continue;
        }
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) FatalError("Can't load the video module %s: %s", path.c_str(), dlerror());
        create = reinterpret_cast<CreateVideoEncoderFunction>(dlsym(module, kVideoEncoderEntry));
        if (!create) FatalError("Can't load the video module %s: it has no %s", path.c_str(), kVideoEncoderEntry);
        return create;  // loaded for the rest of the run
    }
    FatalError("Can't export a video: the video module %s is not installed (looked for %s)", kVideoModuleName,
               tried.c_str());
}

}  // namespace

VideoExport::VideoExport() : encoder(LoadVideoModule()(ReportFatal)) {}
VideoExport::~VideoExport() { delete encoder; }

void VideoExport::Open(const std::string& name, int32_t width, int32_t height, int32_t scale, int32_t rate) {
    encoder->Open(name, width, height, scale, rate);
}
void VideoExport::AddFrame(const uint32_t* pixels, int32_t rowLength) { encoder->AddFrame(pixels, rowLength); }
void VideoExport::AddAudio(const int16_t* samples, int32_t frames) { encoder->AddAudio(samples, frames); }
void VideoExport::Finish() { encoder->Finish(); }
void VideoExport::Abort() { encoder->Abort(); }
int64_t VideoExport::FramesWritten() const { return encoder->FramesWritten(); }
