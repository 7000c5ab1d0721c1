#include <gtest/gtest.h>

#include "Base/System/random.h"
#include "Base/System/timer.h"

// Frame k of the virtual counter reads k / 70 s. GetTime counts from Start
// and never goes back, even when the counter does.
TEST(Timer, GetTimeIsMonotonicFromStart) {
    Clock::UseVirtual();
    Clock::SetVirtualFrames(70);
    Timer timer;
    timer.Start();
    EXPECT_EQ(timer.GetTime(), 0.0);
    Clock::SetVirtualFrames(140);
    EXPECT_EQ(timer.GetTime(), 1.0);
    Clock::SetVirtualFrames(105);  // the counter goes back
    EXPECT_EQ(timer.GetTime(), 1.0);
    EXPECT_EQ(timer.ReadSeconds(), 1.5L);  // the raw reading has no guard
    Clock::SetVirtualFrames(210);
    EXPECT_EQ(timer.GetTime(), 2.0);
}

TEST(Timer, VirtualPacingStepsOneFrame) {
    Clock::UseVirtual();
    Clock::SetVirtualFrames(10);
    Timer timer;
    long double lastFrameEnd = timer.ReadSeconds();
    PaceFrame(timer, lastFrameEnd);
    EXPECT_EQ(Clock::VirtualFrames(), 11);
    EXPECT_EQ(lastFrameEnd, 11.0L / 70.0L);
}

TEST(Timer, DegToRadUsesTheShortPi) {
    EXPECT_EQ(DegToRad(180.0f), 3.1415926f);
    EXPECT_EQ(DegToRad(0.0f), 0.0f);
}

TEST(Random, FollowsTheRuntimeRecurrence) {
    SeedRand(42);
    EXPECT_EQ(Rand(), 175);  // the classic first value after srand(42)
    uint32_t state = 42u * 214013u + 2531011u;
    for (int i = 0; i < 1000; i++) {
        state = state * 214013u + 2531011u;
        ASSERT_EQ(Rand(), (int)((state >> 16) & 0x7FFF)) << i;
    }
    RandomState own;  // a private generator starts at 1, like an unseeded rand
    SeedRand(1);
    for (int i = 0; i < 10; i++) EXPECT_EQ(own.Next(), Rand());
}
