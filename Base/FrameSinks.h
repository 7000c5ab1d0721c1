// The frame sinks every played run may use: the window (present), the
// screenshot key (F12) and the PNG recorder (--record). The video encoder is
// the export's own (ExportSession.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Base/FrameLoop.h"
#include "Base/ScreenshotKey.h"
#include "Base/System/input.h"

class FrameRecorder;

// Shows each frame: the display converts it into the window's (or the
// headless surface's) layout and presents it. The last sink, after the others
// have read the frame.
class WindowSink : public FrameSink {
public:
    void TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) override;
};

// Where F12 saves its pictures: the current folder (current, "." in the
// program) when it is writable; else the XDG pictures folder (xdgPictures, or
// XDG_PICTURES_DIR in user-dirs.dirs under xdgConfigHome or HOME/.config, or
// HOME/Pictures) when it exists and is writable; else home. Null arguments are
// unset.
std::string ScreenshotFolder(const std::string& current, const char* home, const char* xdgConfigHome,
                             const char* xdgPictures);

// F12's picture: the frame (pixels of the 320x240 picture) saved as
// lumora-NNNNNN.png in ScreenshotFolder, NNNNNN its index in the show; the
// path goes to stdout, a failure to stderr.
void SaveScreenshot(const uint32_t* pixels, int32_t rowLength, int64_t index);

// F12: the next shown frame is saved as lumora-NNNNNN.png (NNNNNN its index)
// in ScreenshotFolder, and its path printed. Its key listener passes every
// key on; register it with the keyboard before any effect's.
class ScreenshotSink : public FrameSink, public ScreenshotKey {
public:
    void TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) override;
};

// --record: every shown frame as dir/frame-NNNNNN.png, written on the worker
// pool. The folder is made when the sink is (failure is fatal).
class RecordSink : public FrameSink {
public:
    explicit RecordSink(const std::string& dir);
    ~RecordSink() override;  // waits for the writes still running
    void TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) override;
    void End(bool interrupted, int64_t frames) override;  // waits for the writes

private:
    std::unique_ptr<FrameRecorder> recorder;
};
