// What the video module (lumora-video.so, video-encoder.cpp) offers the
// program: one encoder behind this interface, made by the one function the
// program looks up in it. The program's side is VideoExport
// (video-export.h), which loads the module the first time it is needed.
#pragma once

#include <cstdint>
#include <string>

// Reports a fatal error with its whole text; it does not return. The module
// calls it instead of the program's FatalError, which it cannot see.
using VideoEncoderFatal = void (*)(const char* message);

// The calls and their failures are VideoExport's (see video-export.h).
class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;
    virtual void Open(const std::string& name, int32_t width, int32_t height, int32_t scale, int32_t rate) = 0;
    virtual void AddFrame(const uint32_t* pixels, int32_t rowLength) = 0;
    virtual void AddAudio(const int16_t* samples, int32_t frames) = 0;
    virtual void Finish() = 0;
    virtual void Abort() = 0;
    virtual int64_t FramesWritten() const = 0;
};

// The module's file name, and the name of its one entry point.
constexpr const char* kVideoModuleName = "lumora-video.so";
constexpr const char* kVideoEncoderEntry = "LumoraCreateVideoEncoder";
extern "C" {
using CreateVideoEncoderFunction = VideoEncoder* (*)(VideoEncoderFatal fatal);
VideoEncoder* LumoraCreateVideoEncoder(VideoEncoderFatal fatal);
}
