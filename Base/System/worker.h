// The worker pool: one worker thread per processor, each with a one-job
// mailbox (a slot). Nothing in the show posts work yet, so the threads start
// only when the first job is posted; until then the pool costs nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A unit of work for a worker thread.
class Job {
public:
    virtual ~Job() {}
    virtual void Run(uint32_t argument) = 0;
};

// One worker's mailbox, shared between the poster (main thread) and its
// worker. The poster writes tag and argument, then the job pointer last; the
// worker copies the tag into busyTag while it runs the job, then clears job,
// argument and busyTag.
struct WorkerSlot {
    std::atomic<uint32_t> busyTag{0};   // nonzero while a job with a nonzero tag runs
    std::atomic<Job*> job{nullptr};     // not owned; null when the mailbox is empty
    std::atomic<uint32_t> argument{0};
    std::atomic<uint32_t> tag{0};       // set by the poster; nonzero shows in busyTag
    std::atomic<bool> stop{false};      // set by the teardown
    // Bumped on every post and at the teardown; an idle worker sleeps until
    // it changes instead of spinning. The sleep is a condition variable under
    // a mutex, not std::atomic::wait: where the standard library has no
    // futex (MinGW's libstdc++ 12), its atomic wait checks the value outside
    // its lock and can miss a notify, leaving a posted job unrun.
    std::atomic<uint32_t> wake{0};
    std::mutex wakeLock;
    std::condition_variable wakeSignal;
};

class WorkerPool {
public:
    WorkerPool();                         // one slot per detected processor
    explicit WorkerPool(int32_t count);   // a given number of slots (0 or more)
    ~WorkerPool();                        // waits for running jobs, stops, joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t ProcessorCount() const { return processorCount; }

    // Puts job into the slot's mailbox if it is empty (the first post starts
    // the worker threads). False if the slot is out of range or still holds a
    // job. The job object must live until the slot is empty again.
    bool Post(int32_t slot, Job* job, uint32_t argument, uint32_t tag);
    // True while the slot holds a posted job or a job runs in it.
    bool IsBusy(int32_t slot) const;
    // The tag of the job running in the slot; 0 when none runs.
    uint32_t BusyTag(int32_t slot) const;
    bool Started() const { return threads != nullptr; }

private:
    void StartWorkers();

    int32_t processorCount;
    WorkerSlot* slots;      // owned, processorCount entries
    std::thread* threads;   // owned, processorCount entries; null until started
};

// The processors the operating system reports online; at least 1.
int32_t CountProcessors();

extern WorkerPool gWorkerPool;
