// --record: every presented frame as a PNG file, written on the worker pool so
// that compressing one frame overlaps drawing the next. Names and pixels are
// those of a plain synchronous write.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Base/System/worker.h"

// The file name of recorded frame index (0-based) in folder dir:
// "dir/frame-000042.png".
std::string RecordedFrameName(const std::string& dir, int64_t index);

class FrameRecorder {
public:
    // dir: the folder (already created); frames are width x height.
    FrameRecorder(const std::string& dir, int32_t width, int32_t height);
    ~FrameRecorder();  // waits for the writes still running

    // Copies the frame and hands its write to a free worker (waits for one
    // when all are busy). A write that failed earlier is fatal here, naming
    // the frame and the cause; the frames written before it stay.
    void Add(const uint32_t* pixels, int32_t rowLength, int64_t index);
    // Waits until every frame is on disk; a failed write is fatal.
    void Finish();

private:
    struct WriteJob : public Job {
        void Run(uint32_t) override;
        std::string name;
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        FrameRecorder* owner = nullptr;
    };
    void CheckFailure();
    [[noreturn]] void Fail(const std::string& name, int error);  // fatal, after the running writes
    void WaitAll();  // until no slot of ours is busy

    std::string dir;
    int32_t width, height;
    std::vector<WriteJob> jobs;  // one per worker slot
    std::mutex failureLock;  // guards failedName, which workers write
    std::string failedName;  // the first frame that could not be written
    int failedError = 0;     // and why (an errno value)
};
