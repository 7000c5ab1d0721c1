#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Base/System/utils.h"
#include "Base/System/worker.h"

namespace {

class AddJob : public Job {
public:
    void Run(uint32_t argument) override {
        while (hold.load()) std::this_thread::yield();
        sum.fetch_add(argument);
        runs.fetch_add(1);
    }
    std::atomic<uint32_t> sum{0};
    std::atomic<int> runs{0};
    std::atomic<bool> hold{false};
};

}  // namespace

TEST(WorkerPool, DetectsProcessorsButStartsNoThreadsBeforeAPost) {
    EXPECT_GE(gWorkerPool.ProcessorCount(), 1);
    EXPECT_EQ(gWorkerPool.ProcessorCount(), CountProcessors());
    EXPECT_FALSE(gWorkerPool.Started());
}

TEST(WorkerPool, RunsPostedJobsAndRefusesAFullMailbox) {
    AddJob job;
    {
        WorkerPool pool(2);
        EXPECT_FALSE(pool.Started());
        job.hold = true;
        ASSERT_TRUE(pool.Post(1, &job, 5, 0x77));
        EXPECT_TRUE(pool.Started());
        EXPECT_TRUE(pool.IsBusy(1));
        EXPECT_FALSE(pool.Post(1, &job, 6, 0x77));  // still holds the first job
        EXPECT_FALSE(pool.Post(2, &job, 6, 0x77));  // no such slot
        EXPECT_FALSE(pool.Post(-1, &job, 6, 0x77));
        job.hold = false;
        while (pool.IsBusy(1)) std::this_thread::yield();
        EXPECT_EQ(job.sum.load(), 5u);
        ASSERT_TRUE(pool.Post(0, &job, 10, 1));
        ASSERT_TRUE(pool.Post(1, &job, 20, 2));
        // The teardown waits for both jobs, then stops and joins the workers.
    }
    EXPECT_EQ(job.runs.load(), 3);
    EXPECT_EQ(job.sum.load(), 35u);
}

TEST(WorkerPool, ShowsTheTagWhileAJobRuns) {
    AddJob job;
    WorkerPool pool(1);
    job.hold = true;
    ASSERT_TRUE(pool.Post(0, &job, 1, 0xABC));
    // The worker copies the tag into its slot's busy tag once it runs the job.
    while (pool.BusyTag(0) != 0xABC) std::this_thread::yield();
    EXPECT_TRUE(pool.IsBusy(0));
    job.hold = false;
    while (pool.IsBusy(0)) std::this_thread::yield();
    EXPECT_EQ(pool.BusyTag(0), 0u);
    EXPECT_EQ(job.runs.load(), 1);
}

TEST(WorkerPool, AnEmptyPoolTakesNoJobs) {
    AddJob job;
    WorkerPool pool(0);
    EXPECT_EQ(pool.ProcessorCount(), 0);
    EXPECT_FALSE(pool.Post(0, &job, 1, 1));
    EXPECT_FALSE(pool.Started());
}

TEST(WorkerPool, IdlePoolTearsDownAfterAPost) {
    AddJob job;
    {
        WorkerPool pool(4);
        ASSERT_TRUE(pool.Post(3, &job, 1, 1));
    }  // three workers never had a job; all must end
    EXPECT_EQ(job.runs.load(), 1);
}

namespace {
class FailingJob : public Job {
public:
    void Run(uint32_t) override { FatalError("job %d failed", 7); }
};
}  // namespace

// A fatal error inside a job runs the static teardown on that job's worker:
// the pool must not wait for that worker to finish.
TEST(WorkerPoolDeathTest, FatalErrorInAJobEndsTheProgram) {
    EXPECT_EXIT(
        {
            static FailingJob job;
            gWorkerPool.Post(0, &job, 0, 1);
            for (;;) std::this_thread::yield();
        },
        testing::ExitedWithCode(1), "job 7 failed");
}
