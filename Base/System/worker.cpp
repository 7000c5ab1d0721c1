#include "Base/System/worker.h"

#include <unistd.h>

namespace {

// A worker's whole life: run posted jobs until the stop flag is seen. An idle
// worker blocks on the slot's wake counter, so it takes no processor time.
void WorkerLoop(WorkerSlot* slot) {
    while (!slot->stop.load()) {
        uint32_t seen = slot->wake.load();
        if (Job* job = slot->job.load()) {
            slot->busyTag.store(slot->tag.load());
            job->Run(slot->argument.load());
            slot->argument.store(0);
            slot->busyTag.store(0);
            slot->job.store(nullptr);  // last: the mailbox is free again
            continue;
        }
        // A post or stop after the read of seen has bumped wake, so the wait
        // returns at once; one before it is seen by the checks above. The
        // poster bumps wake before it takes the lock to notify, so the change
        // is either seen here under the lock or notified after the wait began.
        if (!slot->stop.load()) {
            std::unique_lock<std::mutex> hold(slot->wakeLock);
            slot->wakeSignal.wait(hold, [&] { return slot->wake.load() != seen; });
        }
    }
}

// Bumps the slot's wake counter and wakes its worker if it sleeps.
void Wake(WorkerSlot& slot) {
    slot.wake.fetch_add(1);
    // Taking the lock orders the bump against a worker between its check and
    // its sleep: it either saw the new value or is asleep and gets the notify.
    { std::lock_guard<std::mutex> hold(slot.wakeLock); }
    slot.wakeSignal.notify_one();
}

}  // namespace

int32_t CountProcessors() {
    unsigned count = std::thread::hardware_concurrency();
#ifdef _SC_NPROCESSORS_ONLN  // POSIX systems; elsewhere the standard library's answer is the one
    if (count == 0) {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? (unsigned)online : 1;
    }
#endif
    if (count == 0) count = 1;
    return (int32_t)count;
}

WorkerPool::WorkerPool() : WorkerPool(CountProcessors()) {}

WorkerPool::WorkerPool(int32_t count) : processorCount(count > 0 ? count : 0), threads(nullptr) {
    slots = processorCount ? new WorkerSlot[processorCount] : nullptr;
}

WorkerPool::~WorkerPool() {
    if (threads) {
        // From the last slot to the first: let a posted or running job finish,
        // then stop the worker and wake it.
        // A job that ends the program runs this teardown on its own worker:
        // that worker is neither waited for nor joined (it never returns).
        std::thread::id self = std::this_thread::get_id();
        for (int32_t i = processorCount - 1; i >= 0; i--) {
            WorkerSlot& slot = slots[i];
            if (threads[i].get_id() != self)
                while (slot.job.load() || slot.busyTag.load()) std::this_thread::yield();
            slot.stop.store(true);
            Wake(slot);
        }
        for (int32_t i = 0; i < processorCount; i++) {
            if (threads[i].get_id() == self) threads[i].detach();
            else threads[i].join();
        }
        delete[] threads;
    }
    delete[] slots;
}

void WorkerPool::StartWorkers() {
    threads = new std::thread[processorCount];
    for (int32_t i = 0; i < processorCount; i++) threads[i] = std::thread(WorkerLoop, &slots[i]);
}

bool WorkerPool::Post(int32_t slot, Job* job, uint32_t argument, uint32_t tag) {
    if (slot < 0 || slot >= processorCount || !job) return false;
    if (!threads) StartWorkers();
    WorkerSlot& s = slots[slot];
    if (s.job.load()) return false;
    s.tag.store(tag);
    s.argument.store(argument);
    s.job.store(job);  // last: the worker takes the job once it sees the pointer
    Wake(s);
    return true;
}

bool WorkerPool::IsBusy(int32_t slot) const {
    if (slot < 0 || slot >= processorCount) return false;
    return slots[slot].job.load() != nullptr || slots[slot].busyTag.load() != 0;
}

uint32_t WorkerPool::BusyTag(int32_t slot) const {
    if (slot < 0 || slot >= processorCount) return 0;
    return slots[slot].busyTag.load();
}
