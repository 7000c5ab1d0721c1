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
//
// The encoding is done by the video module, lumora-video.so, loaded by the
// constructor from beside the program or from ../lib/lumora/ beside it; a
// program without it can do everything else. A missing module is fatal.
#pragma once

#include <cstdint>
#include <string>

class VideoEncoder;

// True when the name ends in .mp4, .mkv or .webm (any case) after at least
// one more character.
inline bool IsVideoExportName(const std::string& name) {
    for (const char* ending : {".mp4", ".mkv", ".webm"}) {
        size_t length = std::char_traits<char>::length(ending);
        if (name.size() <= length) continue;
        bool same = true;
        for (size_t i = 0; i < length && same; i++) {
            char c = name[name.size() - length + i];
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
            same = c == ending[i];
        }
        if (same) return true;
    }
    return false;
}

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

    int64_t FramesWritten() const;

private:
    VideoEncoder* encoder;  // made by the module
};
