// The video export of a build without FFmpeg (the Windows one): the program
// refuses --export before a run starts (CanExportVideo), so an export that
// gets here anyway stops with the reason.
#include "Base/Platform/ffmpeg/video-export.h"

#include <string>

#include "Base/System/utils.h"

namespace {

bool EndsWith(const std::string& name, const char* suffix) {
    size_t length = std::char_traits<char>::length(suffix);
    if (name.size() <= length) return false;  // a bare ".mp4" names no file
    for (size_t i = 0; i < length; i++) {
        char c = name[name.size() - length + i];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsVideoExportName(const std::string& name) {
    return EndsWith(name, ".mp4") || EndsWith(name, ".mkv") || EndsWith(name, ".webm");
}

struct VideoExport::Impl {};

VideoExport::VideoExport() : impl(nullptr) {}
VideoExport::~VideoExport() {}

void VideoExport::Open(const std::string& name, int32_t, int32_t, int32_t, int32_t) {
    FatalError("Can't write the video %s: this build has no video encoder", name.c_str());
}

void VideoExport::AddFrame(const uint32_t*, int32_t) {}
void VideoExport::AddAudio(const int16_t*, int32_t) {}
void VideoExport::Finish() {}
void VideoExport::Abort() {}
