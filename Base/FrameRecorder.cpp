/*
 * Writes recorded frames as PNG files: on the calling thread when the pool reports no processors,
 * otherwise by copying each frame into a per-slot buffer and posting it to that worker slot.
 * Workers report only the first failed write, under failureLock. The calling thread checks for it
 * at each Add and at Finish, then ends the program through Fail, which first waits for every busy
 * slot.
 */
#include "Base/FrameRecorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Base/Platform/os.h"
#include "Base/Platform/png/png-writer.h"
#include "Base/System/utils.h"

namespace {
// zlib's fastest level: a frame takes a few milliseconds instead of fifteen,
// and the files are still far smaller than the raw pixels.
constexpr int32_t kRecordLevel = 1;
}  // namespace

std::string RecordedFrameName(const std::string& dir, int64_t index) {
    char name[32];
    // %06lld pads to six digits but never truncates: index 1234567 gives frame-1234567.png.
    snprintf(name, sizeof name, "frame-%06lld.png", (long long)index);
    return NativeName(NativePath(dir) / name);
}

void FrameRecorder::WriteJob::Run(uint32_t) {
    if (WritePng(name.c_str(), pixels.data(), width, height, width, kRecordLevel)) return;
    // errno is captured before the lock is taken.
    int error = errno;
    std::lock_guard<std::mutex> hold(owner->failureLock);
    // Only the first failure is kept; later failures from other slots are dropped.
    if (owner->failedName.empty()) {
        owner->failedName = name;
        owner->failedError = error;
    }
}

[[noreturn]] void FrameRecorder::Fail(const std::string& name, int error) {
    // The writes still running finish first: nothing is left half-written
    // when the program ends (a frame that fails removes its own file).
    WaitAll();
    FatalError("Can't write the recorded frame %s: %s", name.c_str(), strerror(error));
}

FrameRecorder::FrameRecorder(const std::string& dir, int32_t width, int32_t height)
    : dir(dir), width(width), height(height) {
    int32_t slots = gWorkerPool.ProcessorCount();
    // A count of zero or less leaves no jobs, and Add then writes each frame on the caller's
    // thread.
    jobs.resize(slots > 0 ? slots : 0);
    for (WriteJob& job : jobs) {
        job.pixels.resize((size_t)width * height);
        job.width = width;
        job.height = height;
        job.owner = this;
    }
}

FrameRecorder::~FrameRecorder() { WaitAll(); }

void FrameRecorder::WaitAll() {
    for (int32_t slot = 0; slot < (int32_t)jobs.size(); slot++)
        while (gWorkerPool.IsBusy(slot)) std::this_thread::yield();
}

void FrameRecorder::CheckFailure() {
    std::string name;
    int error = 0;
    {
        std::lock_guard<std::mutex> hold(failureLock);
        name = failedName;
        error = failedError;
    }
    if (!name.empty()) Fail(name, error);
}

void FrameRecorder::Add(const uint32_t* pixels, int32_t rowLength, int64_t index) {
    CheckFailure();
    std::string name = RecordedFrameName(dir, index);
    if (jobs.empty()) {
        // No worker: write it here.
        if (!WritePng(name.c_str(), pixels, width, height, rowLength, kRecordLevel)) Fail(name, errno);
        return;
    }
    for (;;) {
        for (int32_t slot = 0; slot < (int32_t)jobs.size(); slot++) {
            if (gWorkerPool.IsBusy(slot)) continue;
            WriteJob& job = jobs[slot];
            job.name = name;
            // Rows are copied one by one because rowLength may exceed width. The job's buffer is
            // packed, so its write uses width as the row length.
            for (int32_t y = 0; y < height; y++)
                memcpy(&job.pixels[(size_t)y * width], pixels + (int64_t)y * rowLength, (size_t)width * 4);
            // When Post refuses the slot, the scan moves on, and a later slot gets the frame
            // copied again.
            if (gWorkerPool.Post(slot, &job, 0, 0)) return;
        }
        std::this_thread::yield();
    }
}

void FrameRecorder::Finish() {
    // Waiting first lets CheckFailure see failures from the last frames posted.
    WaitAll();
    CheckFailure();
}
