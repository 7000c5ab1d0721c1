// The video export of a build without FFmpeg (the Windows one): the program
// refuses --export before a run starts (CanExportVideo), so an export that
// gets here anyway stops with the reason.
#include "Base/Platform/ffmpeg/video-export.h"

#include <string>

#include "Base/System/utils.h"

VideoExport::VideoExport() : encoder(nullptr) {}
VideoExport::~VideoExport() {}

void VideoExport::Open(const std::string& name, int32_t, int32_t, int32_t, int32_t) {
    FatalError("Can't write the video %s: this build has no video encoder", name.c_str());
}

void VideoExport::AddFrame(const uint32_t*, int32_t) {}
void VideoExport::AddAudio(const int16_t*, int32_t) {}
void VideoExport::Finish() {}
void VideoExport::Abort() {}
int64_t VideoExport::FramesWritten() const { return 0; }
