#include <gtest/gtest.h>

#include <limits>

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

// A frame is due once its slot of 1/70 s has begun; a host that ran it ends
// its slot a frame on. Held up beyond `most` frames, the rest are skipped; a
// NaN reading runs nothing.
TEST(FramePacer, CountsTheFramesDue) {
    const long double frame = kFrameSeconds;
    FramePacer pacer;
    pacer.Restart(10);
    EXPECT_EQ(pacer.Due(10 + frame * 0.99L, 4), 0);
    EXPECT_EQ(pacer.Due(10 + frame * 2.5L, 4), 2);
    pacer.Ran();
    pacer.Ran();
    EXPECT_EQ(pacer.Due(10 + frame * 2.5L, 4), 0);
    EXPECT_EQ(pacer.Due(10 + frame * 3.1L, 4), 1);
    pacer.Ran();
    // Ten frames late: four run, the slots of the other six are skipped.
    EXPECT_EQ(pacer.Due(10 + frame * 13.5L, 4), 4);
    for (int i = 0; i < 4; i++) pacer.Ran();
    EXPECT_EQ(pacer.Due(10 + frame * 14.4L, 4), 0);
    EXPECT_EQ(pacer.Due(10 + frame * 14.6L, 4), 1);
    EXPECT_EQ(pacer.Due(std::numeric_limits<long double>::quiet_NaN(), 4), 0);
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
