// A run's clock: chosen once, it sets the counter's mode for the run and gives
// it back when the run ends; a run-up counts frames until it ends.
#include <gtest/gtest.h>

#include "Base/RunClock.h"
#include "Base/System/timer.h"

namespace {

void AudioCounter(int64_t* count, int64_t* frequency) {
    *count = 4410;
    *frequency = 44100;
}

double Reading() {
    int64_t count, frequency;
    Clock::Read(&count, &frequency);
    return (double)count / (double)frequency;
}

TEST(RunClock, SetsTheModeForTheRunAndGivesItBack) {
    Clock::UseReal();
    Clock::SetVirtualFrames(7);
    {
        RunClock run(ClockSource::System, true);  // --start: the run-up counts frames
        EXPECT_TRUE(run.CountsFrames());
        EXPECT_EQ(Reading(), 0.1);
        run.RunUpEnds();
        EXPECT_FALSE(run.CountsFrames());
        {
            // A nested run (the preview core inside its host's run) has its
            // own mode, and the end of a run-up leaves the frame counter on.
            RunClock frames(ClockSource::Frames);
            EXPECT_TRUE(frames.CountsFrames());
            frames.RunUpEnds();
            EXPECT_TRUE(frames.CountsFrames());
        }
        EXPECT_FALSE(Clock::IsVirtual());
        {
            RunClock audio(ClockSource::Platform, false, AudioCounter);
            EXPECT_EQ(Reading(), 0.1);
            Clock::SetVirtualFrames(14);
            audio.RunUpBegins();
            EXPECT_EQ(Reading(), 0.2);
            audio.RunUpEnds();
            EXPECT_EQ(Reading(), 0.1);
        }
        EXPECT_EQ(Clock::CurrentCounter(), nullptr);
        EXPECT_FALSE(Clock::IsVirtual());
    }
    EXPECT_FALSE(Clock::IsVirtual());
}

}  // namespace
