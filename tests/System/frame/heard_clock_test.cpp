// The heard-music clock: held for the latency, then on the heard music within
// the slew, never backwards.
#include <gtest/gtest.h>

#include <cmath>

#include "Base/System/heard-clock.h"
#include "Base/System/timer.h"

namespace {

// Frame k's counter time is k / 70; the device says what it plays, less a
// known latency, at `rate` times the counter's speed.
double Heard(int64_t k, double latency, double rate) {
    double at = FrameTime(k) - latency;
    return at < 0 ? -1 : at * rate;
}

TEST(HeardClock, HeldForTheLatencyThenOnTheHeardMusic) {
    HeardClock clock(0.1);
    for (int64_t k = 0; k < 700; k++) {
        double time = clock.Next(FrameTime(k), Heard(k, 0.1, 1.0));
        EXPECT_NEAR(time, std::max(0.0, FrameTime(k) - 0.1), 1e-9) << "frame " << k;
    }
    EXPECT_NEAR(clock.Drift(), 0, 1e-9);
}

TEST(HeardClock, FollowsADeviceClockWithinTheSlewAndNeverGoesBack) {
    // A sound card 0.3% fast is followed; one 2% fast is followed at 0.5%.
    for (double rate : {1.003, 0.997, 1.02}) {
        HeardClock clock(0.05);
        double last = 0;
        for (int64_t k = 0; k < 7000; k++) {
            double time = clock.Next(FrameTime(k), Heard(k, 0.05, rate));
            ASSERT_GE(time, last) << "frame " << k;
            if (k > 4) {
                ASSERT_LE(time - last, kFrameSeconds * (1 + HeardClock::kSlew) + 1e-12) << "frame " << k;
            }
            last = time;
        }
        double heard = Heard(6999, 0.05, rate);
        if (rate < 1.005) {
            EXPECT_NEAR(clock.Drift(), 0, 1e-6) << rate;
        } else {
            EXPECT_NEAR(last, (FrameTime(6999) - 0.05) * 1.005, 0.01) << rate;
        }
        EXPECT_NEAR(clock.Drift(), heard - last, 1e-9);
    }
    // A device that jumps back (a glitch) does not take the picture back.
    HeardClock clock(0);
    double a = clock.Next(0, 0), b = clock.Next(1.0, 1.0), c = clock.Next(1.0 + kFrameSeconds, 0.2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1.0);
    EXPECT_GE(c, b);
}

// A device that cannot tell what is heard: the counter, late by the latency.
TEST(HeardClock, WithoutWordFromTheDeviceTheCounterLessTheLatency) {
    HeardClock clock(0.2);
    for (int64_t k = 0; k < 100; k++)
        EXPECT_NEAR(clock.Next(FrameTime(k), -1), std::max(0.0, FrameTime(k) - 0.2), 1e-9) << k;
}

}  // namespace
