#include <gtest/gtest.h>

#include <cmath>

#include "Base/System/fx-processor.h"
#include "Base/System/live-parameter.h"
#include "Base/System/sync-track.h"

namespace {

SyncTrack Numbers(std::vector<TrackKey> keys) {
    SyncTrack track;
    track.kind = SyncTrack::Kind::Number;
    track.keys = std::move(keys);
    return track;
}

// Two keys, 10 at 1 s and 20 at 3 s, read at chosen times for each way of
// going from one to the other.
TEST(SyncTrack, EachInterpolationBetweenTwoKeys) {
    struct Case {
        Interpolation interpolation;
        double now;
        double value;
    };
    const Case cases[] = {
        {Interpolation::Step, 0.0, 10},     {Interpolation::Step, 2.0, 10},      {Interpolation::Step, 2.999, 10},
        {Interpolation::Step, 3.0, 20},     {Interpolation::Step, 9.0, 20},      {Interpolation::Linear, 1.5, 12.5},
        {Interpolation::Linear, 2.0, 15},   {Interpolation::Linear, 0.5, 10},    {Interpolation::Linear, 3.5, 20},
        // u = 0.25: 0.0625 * 2.5 = 0.15625; u = 0.75: 0.5625 * 1.5 = 0.84375
        {Interpolation::Smooth, 1.5, 11.5625}, {Interpolation::Smooth, 2.0, 15}, {Interpolation::Smooth, 2.5, 18.4375},
        {Interpolation::Ramp, 1.5, 10.625},  {Interpolation::Ramp, 2.0, 12.5},   {Interpolation::Ramp, 2.5, 15.625},
    };
    for (const Case& c : cases) {
        SyncTrack track = Numbers({{1.0, 10, c.interpolation}, {3.0, 20}});
        EXPECT_DOUBLE_EQ(TrackValue(track, c.now), c.value)
            << InterpolationName(c.interpolation) << " at " << c.now;
    }
}

// A key counts from a millionth of a frame before its time, as "@" events
// do, and not earlier; of two keys at one time the later one holds from then.
TEST(SyncTrack, KeyToleranceAndEqualTimes) {
    SyncTrack track = Numbers({{1.0, 1}, {2.0, 2}, {2.0, 3, Interpolation::Linear}, {4.0, 5}});
    EXPECT_EQ(TrackValue(track, 2.0 - kAbsoluteTimeSlack), 3);
    EXPECT_EQ(TrackValue(track, 2.0 - 2 * kAbsoluteTimeSlack), 1);
    EXPECT_EQ(TrackValue(track, 2.0), 3);
    EXPECT_DOUBLE_EQ(TrackValue(track, 3.0), 4);
    EXPECT_EQ(TrackValue(Numbers({}), 5.0), 0);
    // A key reached in the slack before its time starts at u = 0, not below.
    SyncTrack ramp = Numbers({{0.5, 0, Interpolation::Linear}, {1.5, 100}});
    EXPECT_EQ(TrackValue(ramp, 0.5 - kAbsoluteTimeSlack / 2), 0);
}

TEST(SyncTrack, ColourChannelsRoundHalfUp) {
    SyncTrack track;
    track.kind = SyncTrack::Kind::Colour;
    // Red 0 -> 255, green 255 -> 0, blue 1 -> 2: at u = 0.5 red 127.5 -> 128,
    // green 127.5 -> 128, blue 1.5 -> 2.
    track.keys = {{0.0, 0x00FF01, Interpolation::Linear}, {2.0, 0xFF0002}};
    EXPECT_EQ(TrackValue(track, 1.0), (double)0x808002);
    EXPECT_EQ(TrackValue(track, -1.0), (double)0x00FF01);
    EXPECT_EQ(TrackValue(track, 2.0), (double)0xFF0002);
    // u = 0.25: red 63.75 -> 64, green 191.25 -> 191, blue 1.25 -> 1.
    EXPECT_EQ(TrackValue(track, 0.5), (double)0x40BF01);
}

TEST(SyncTrack, HitsJumpToThePeakAndDecay) {
    SyncTrack track;
    track.kind = SyncTrack::Kind::Hits;
    track.peak = 8;
    track.decay = 0.5;
    track.hits = {1.0, 1.25, 3.0};
    struct Case {
        double now, value;
    };
    const Case cases[] = {{0.0, 0},  {1.0 - kAbsoluteTimeSlack, 8}, {1.125, 6}, {1.25, 8},
                          {1.5, 4},  {1.75, 0},                     {2.5, 0},   {3.25, 4}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TrackValue(track, c.now), c.value) << c.now;
}

TEST(SyncTrack, LiveValuesByKind) {
    EXPECT_EQ(ToLiveValue(LiveKind::Integer, 2.9).integer, 2);
    EXPECT_EQ(ToLiveValue(LiveKind::Integer, -2.9).integer, -2);
    EXPECT_EQ(ToLiveValue(LiveKind::Integer, 5e9).integer, 1000000000);
    EXPECT_EQ(ToLiveValue(LiveKind::Integer, -5e9).integer, -1000000000);
    EXPECT_EQ(ToLiveValue(LiveKind::Colour, 16711680.75).integer, 16711680);
    EXPECT_EQ(ToLiveValue(LiveKind::Decimal, 0.1).decimal, 0.1f);
}

TEST(SyncTrack, InterpolationWords) {
    for (const char* word : {"step", "linear", "smooth", "ramp"}) {
        Interpolation interpolation;
        ASSERT_TRUE(ParseInterpolation(word, &interpolation)) << word;
        EXPECT_STREQ(InterpolationName(interpolation), word);
    }
    Interpolation unused;
    EXPECT_FALSE(ParseInterpolation("Linear", &unused));
    EXPECT_FALSE(ParseInterpolation("cubic", &unused));
}

}  // namespace
