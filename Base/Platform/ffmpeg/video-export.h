// Video export: the show's frames and its music encoded into one file with the
// FFmpeg libraries, no display and no sound device needed.
//
// The container and codecs follow the file's extension: ".mp4" and ".mkv"
// H.264 (yuv420p) with AAC, ".webm" VP9 with Opus; an .mp4 has its index at
// the front. Frames come at a constant rate (the caller picks which show
// frames), each scaled by a whole factor with nearest-neighbour pixels; the
// sound comes as 44,100 Hz 16-bit stereo, 630 samples a show frame.
//
// The file is written as NAME.part and renamed to NAME by Finish, so a failed
// or interrupted export leaves no half file behind (Abort, or a fatal error,
// removes the part file).
#pragma once

#include <cstdint>
#include <string>

// True when the name ends in .mp4, .mkv or .webm (any case).
bool IsVideoExportName(const std::string& name);

class VideoExport {
public:
    VideoExport();
    ~VideoExport();  // aborts an export that was not finished
    VideoExport(const VideoExport&) = delete;
    VideoExport& operator=(const VideoExport&) = delete;

    // Opens NAME.part and the encoders for width x height frames scaled by
    // scale (1..8), rate frames a second (1..240). Failures are fatal and name
    // the file.
    void Open(const std::string& name, int32_t width, int32_t height, int32_t scale, int32_t rate);

    // One frame: width x height words 0x00RRGGBB, rows rowLength apart.
    void AddFrame(const uint32_t* pixels, int32_t rowLength);
    // Interleaved stereo samples; any count, the encoder gets whole frames.
    void AddAudio(const int16_t* samples, int32_t frames);

    // Drains the encoders, writes the trailer and renames NAME.part to NAME.
    void Finish();
    // Closes everything and removes NAME.part.
    void Abort();

    int64_t FramesWritten() const { return framesWritten; }

private:
    struct Impl;
    Impl* impl;
    int64_t framesWritten = 0;
};
