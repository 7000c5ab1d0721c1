// Events placed on the music ("@SECONDS", "@ORDER:ROW", "@ORDER:ROW+SECONDS"):
// where they land, on a small module written here whose song changes speed
// and breaks a pattern, and the faults of such lines with their line numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/System/music-clock.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"
#include "probe.h"

namespace {

// A 4-channel ProTracker module without samples: orders 0, 1, 2 play
// patterns 0, 1, 2. Pattern 0 plays at speed 6 (0.12 s a row at 125 BPM)
// and from row 32 at speed 3 (0.06 s); pattern 1 breaks to the next order
// after row 16, so its rows 17..63 are never played.
//   order 0 row r:  0.12 r (r < 32), 3.84 + 0.06 (r - 32)
//   order 1 row r:  5.76 + 0.06 r (r <= 16)
//   order 2 row r:  6.78 + 0.06 r
std::string SpeedAndBreakModule() {
    std::string bytes(20, '\0');                       // title
    for (int i = 0; i < 31; i++) bytes += std::string(30, '\0');  // empty samples
    bytes += (char)3;                                  // song length
    bytes += (char)127;
    std::string orders(128, '\0');
    orders[1] = 1;
    orders[2] = 2;
    bytes += orders + "M.K.";
    auto pattern = [](std::vector<std::pair<int, int>> effects) {  // (row, effect << 8 | parameter)
        std::string cells(64 * 4 * 4, '\0');
        for (auto [row, command] : effects) {
            cells[row * 16 + 2] = (char)(command >> 8);
            cells[row * 16 + 3] = (char)(command & 0xFF);
        }
        return cells;
    };
    bytes += pattern({{0, 0xF06}, {32, 0xF03}});
    bytes += pattern({{16, 0xD00}});
    bytes += pattern({});
    return bytes;
}

class MusicTime : public testing::Test {
protected:
    void SetUp() override {
        ClearProbeLog();
        fx.Register("SeqProbeA", &gProbeA, 2);
        sound.reset(CreateNullSound());
        std::string module = SpeedAndBreakModule();
        ASSERT_TRUE(sound->LoadModule(module.data(), (int32_t)module.size()));
        ASSERT_NE(sound->Music(), nullptr);
        fx.SetMusicClock(sound->Music());
    }
    void TearDown() override { sound->Free(); }

    // The frames the script's events run in on the untouched timeline; the
    // faults go to faults (the loader's collecting mode).
    std::vector<int64_t> Frames(const std::string& events, std::vector<ShowFault>* faults) {
        fx.CollectFaults(faults);
        fx.LoadScript(ScriptFile("[EFFECTS]\n1 SeqProbeA\n" + events).Name());
        fx.CollectFaults(nullptr);
        std::vector<int64_t> frames;
        for (const TimelineEntry& entry : ComputeTimeline(fx)) frames.push_back(entry.frame);
        return frames;
    }

    FxProcessor fx;
    std::unique_ptr<Sound> sound;
};

TEST_F(MusicTime, EventsLandOnTheFirstFrameAtTheirTime) {
    const struct {
        const char* time;    // the line after TIME
        int64_t frame;       // the first frame k with k / 70 >= the time
    } cases[] = {
        {"@1.5", 105},        // a show time
        {"@0:0", 0},
        {"@0:5", 42},         // 0.6 s, a frame's start: not a frame later for the sum's last bits
        {"@0:31", 261},       // 3.72 s, still at speed 6
        {"@0:33", 273},       // 3.90 s: speed 3 from row 32
        {"@1:0", 404},        // 5.76 s
        {"@1:16", 471},       // 6.72 s, the row that breaks
        {"@2:0", 475},        // 6.78 s: the break skipped rows 17..63
        {"@2:0+0.5", 510},    // 7.28 s
        {"@2:0-0.1", 468},    // 6.68 s
        {"@01:010", 446},     // decimal, not octal: order 1, row 10, 6.36 s
        {"@1:0   ", 404},     // blanks may follow
        {"@46.08", 3226},     // 46.08 * 70 = 3225.6
        {"@7", 490},
    };
    for (const auto& c : cases) {
        std::vector<ShowFault> faults;
        std::vector<int64_t> frames = Frames(std::string("[EVENT]\nTIME\n") + c.time + "\n1 1\n", &faults);
        EXPECT_TRUE(faults.empty()) << c.time << ": " << (faults.empty() ? "" : faults[0].Text());
        ASSERT_EQ(frames.size(), 1u) << c.time;
        EXPECT_EQ(frames[0], c.frame) << c.time;
        fx.ResetRun();
    }
}

TEST_F(MusicTime, DelaysAndAbsoluteTimesMix) {
    std::vector<ShowFault> faults;
    // A delay counts from the frame the "@" event ran in; an "@" time after
    // delays stands as written; two events due in one frame run one frame apart.
    std::vector<int64_t> frames = Frames(
        "[EVENT]\nTIME\n@1:0\n1 1\n"     // 5.76 s: frame 404
        "[EVENT]\nTIME\n0.25\n2 1\n"     // 0.25 s after frame 404: 421.5, frame 422
        "[EVENT]\nTIME\n@2:0\n1 1\n"     // 6.78 s: frame 475
        "[EVENT]\nTIME\n@6.78\n2 1\n",   // due in frame 475 as well: 476
        &faults);
    EXPECT_TRUE(faults.empty()) << faults[0].Text();
    EXPECT_EQ(frames, (std::vector<int64_t>{404, 422, 475, 476}));
}

// The script moved on early (space): later "@" events still wait for their
// time, so the show comes back onto the music; delays still count from the
// frame the event before them ran in.
TEST_F(MusicTime, MovedOnEarlyTheNextAbsoluteEventStillWaitsForItsTime) {
    std::vector<ShowFault> faults;
    Frames("[EVENT]\nTIME\n@1:0\n1 1\n"
           "[EVENT]\nTIME\n@2:0\n2 1\n"
           "[EVENT]\nTIME\n0.25\n1 1\n",
           &faults);
    ASSERT_TRUE(faults.empty());
    fx.TriggerNextEvent();
    fx.AdvanceAll(FrameTime(10));  // the first event, moved on to frame 10
    EXPECT_EQ(fx.InstanceCount(), 1);
    fx.AdvanceAll(FrameTime(474));
    EXPECT_EQ(fx.InstanceCount(), 1);  // @2:0 is due in frame 475
    fx.AdvanceAll(FrameTime(475));
    EXPECT_EQ(fx.InstanceCount(), 0);
    fx.AdvanceAll(FrameTime(492));
    EXPECT_EQ(fx.InstanceCount(), 0);  // 0.25 s after frame 475 is 492.5: frame 493
    fx.AdvanceAll(FrameTime(493));
    EXPECT_EQ(fx.InstanceCount(), 1);
}

TEST_F(MusicTime, FaultsNameTheLineAndWhatIsWrong) {
    const struct {
        const char* events;
        int32_t line;
        const char* fault;
    } cases[] = {
        {"[EVENT]\nTIME\n@1:20\n1 1\n",
         5, "@1:20: the song never plays order 1, row 20 (a pattern break or a jump skips it)"},
        {"[EVENT]\nTIME\n@3:0\n1 1\n", 5, "@3:0: order 3 is past the end of the order list (3 entries)"},
        {"[EVENT]\nTIME\n@0:64\n1 1\n", 5, "@0:64: row 64 is past the end of order 0's pattern (64 rows)"},
        {"[EVENT]\nTIME\n@0:0-1\n1 1\n", 5, "the time @0:0-1 falls before the start of the show"},
        {"[EVENT]\nTIME\n@1:x\n1 1\n",
         5, "the time @1:x is none of @SECONDS, @ORDER:ROW, @ORDER:ROW+SECONDS"},
        {"[EVENT]\nTIME\n@-1\n1 1\n",
         5, "the time @-1 is none of @SECONDS, @ORDER:ROW, @ORDER:ROW+SECONDS"},
        {"[EVENT]\nTIME\n@1:0 2\n1 1\n",
         5, "the time @1:0 2 is none of @SECONDS, @ORDER:ROW, @ORDER:ROW+SECONDS"},
        {"[EVENT]\nTIME\n@2:0\n1 1\n[EVENT]\nTIME\n@1:0\n2 1\n",
         9, "the time 5.760 s (frame 404) comes before the frame of the event before it (frame 475)"},
        {"[EVENT]\nTIME\n7\n1 1\n[EVENT]\nTIME\n@6.5\n2 1\n",
         9, "the time 6.500 s (frame 455) comes before the frame of the event before it (frame 490)"},
    };
    for (const auto& c : cases) {
        std::vector<ShowFault> faults;
        Frames(c.events, &faults);
        ASSERT_EQ(faults.size(), 1u) << c.events;
        EXPECT_EQ(faults[0].line, c.line) << faults[0].Text();
        EXPECT_EQ(faults[0].message, c.fault) << faults[0].Text();
        fx.ResetRun();
    }
    // Without music there is no clock to ask.
    fx.SetMusicClock(nullptr);
    std::vector<ShowFault> faults;
    Frames("[EVENT]\nTIME\n@12:0\n1 1\n", &faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, 5);
    EXPECT_EQ(faults[0].message, "@12:0 is a time in the music, and there is no music");
}

// An event in the same frame as the one before it is no fault: it runs a
// frame later, as two delays of 0 do.
TEST_F(MusicTime, TheSameFrameAsThePreviousEventIsNoFault) {
    std::vector<ShowFault> faults;
    EXPECT_EQ(Frames("[EVENT]\nTIME\n@1.0\n1 1\n[EVENT]\nTIME\n@1.0\n2 1\n", &faults),
              (std::vector<int64_t>{70, 71}));
    EXPECT_TRUE(faults.empty());
}

TEST_F(MusicTime, TheRowPlayingAtATime) {
    const struct {
        double seconds;
        int32_t order, row;
    } cases[] = {
        {0.0, 0, 0}, {0.119, 0, 0}, {0.121, 0, 1}, {3.85, 0, 32}, {5.761, 1, 0},
        {6.75, 1, 16}, {6.781, 2, 0}, {1000.0, 2, 63},
    };
    for (const auto& c : cases) {
        int32_t order = -1, row = -1;
        sound->Music()->PositionAt(c.seconds, &order, &row);
        EXPECT_EQ(order, c.order) << c.seconds;
        EXPECT_EQ(row, c.row) << c.seconds;
    }
}

}  // namespace
