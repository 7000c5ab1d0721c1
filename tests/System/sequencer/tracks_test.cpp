// "[TRACKS]": sync tracks read from the script, HITS on the notes of a small
// module written here (with a pattern loop), FOLLOW lines handing values to
// live parameters every frame, and the faults of such lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/System/music-clock.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"
#include "probe.h"

namespace {

// A 4-channel ProTracker module without sample data, one pattern at speed 6
// (0.12 s a row). Rows 2 and 3 are a pattern loop played three times (E60 on
// row 2, E62 on row 3), so the rows play 0 1 2 3 2 3 2 3 4 5 ...
//   channel 1: row 0 instrument 1, row 2 instrument 2, row 3 instrument 1
//   channel 2: row 5 instrument 1
//   channel 3: row 1 a note with an empty instrument column
// The visits' times: row 0 0.00, 1 0.12, 2 0.24 0.48 0.72, 3 0.36 0.60 0.84,
// 4 0.96, 5 1.08.
std::string LoopModule() {
    std::string bytes(20, '\0');
    for (int i = 0; i < 31; i++) bytes += std::string(30, '\0');
    bytes += (char)1;  // song length
    bytes += (char)127;
    bytes += std::string(128, '\0') + "M.K.";
    std::string cells(64 * 4 * 4, '\0');
    auto cell = [&](int row, int channel, int sample, int period, int command) {
        char* c = &cells[(size_t)(row * 16 + channel * 4)];
        c[0] = (char)((sample & 0xF0) | (period >> 8));
        c[1] = (char)(period & 0xFF);
        c[2] = (char)((sample & 0x0F) << 4 | (command >> 8));
        c[3] = (char)(command & 0xFF);
    };
    cell(0, 0, 1, 428, 0xF06);
    cell(2, 0, 2, 428, 0);
    cell(2, 3, 0, 0, 0xE60);
    cell(3, 0, 1, 428, 0);
    cell(3, 3, 0, 0, 0xE62);
    cell(5, 1, 1, 428, 0);
    cell(1, 2, 0, 428, 0);
    return bytes + cells;
}

class Tracks : public testing::Test {
protected:
    void SetUp() override {
        ClearProbeLog();
        fx.Register("SeqProbeA", &gProbeA, 2);
        fx.Register("SeqProbeLive", &gProbeLive, 2);
        sound.reset(CreateNullSound());
        std::string module = LoopModule();
        ASSERT_TRUE(sound->LoadModule(module.data(), (int32_t)module.size()));
        fx.SetMusicClock(sound->Music());
    }
    void TearDown() override { sound->Free(); }

    std::vector<ShowFault> Load(const std::string& script) {
        std::vector<ShowFault> faults;
        fx.CollectFaults(&faults);
        fx.LoadScript(ScriptFile(script).Name());
        fx.CollectFaults(nullptr);
        return faults;
    }

    FxProcessor fx;
    std::unique_ptr<Sound> sound;
};

TEST_F(Tracks, NotesCountEveryVisitOfTheirRow) {
    const MusicNotes& notes = sound->Music()->Notes();
    EXPECT_EQ(notes.channels, 4);
    EXPECT_EQ(notes.instruments, 31);
    // The first visits agree with the clock's own times exactly.
    double row4;
    std::string why;
    ASSERT_TRUE(sound->Music()->TimeOfPosition(0, 4, &row4, &why));
    EXPECT_NEAR(row4, 0.96, 1e-9);
    // Every visit of a row, the loop's repeats no first visits (where a key
    // snaps, and which a key's "@ORDER:ROW" can name).
    const int32_t played[] = {0, 1, 2, 3, 2, 3, 2, 3, 4, 5};
    ASSERT_GE(notes.rows.size(), 10u);
    for (size_t i = 0; i < 10; i++) {
        EXPECT_EQ(notes.rows[i].row, played[i]) << i;
        EXPECT_NEAR(notes.rows[i].time, 0.12 * (double)i, 1e-9) << i;
        EXPECT_EQ(notes.rows[i].first, i < 4 || i > 7) << i;
    }
    EXPECT_EQ(notes.rows[8].time, row4);

    std::vector<ShowFault> faults = Load(
        "[TRACKS]\n"
        "all HITS 1 0 1 0.5\n"
        "first HITS 1 1 10 0.1\n"
        "bass HITS 2 0 1 1\n"
        "bare HITS 3 0 1 1\n"
        "none HITS 3 1 1 1\n");
    ASSERT_TRUE(faults.empty()) << faults[0].Text();
    const struct {
        const char* name;
        std::vector<double> hits;
    } cases[] = {
        {"all", {0.0, 0.24, 0.36, 0.48, 0.60, 0.72, 0.84}},
        {"first", {0.0, 0.36, 0.60, 0.84}},
        {"bass", {1.08}},
        {"bare", {0.12}},  // an empty instrument column counts for instrument 0 only
        {"none", {}},
    };
    ASSERT_EQ(fx.Tracks().size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        const SyncTrack& track = fx.Tracks()[i];
        EXPECT_EQ(track.name, cases[i].name);
        ASSERT_EQ(track.hits.size(), cases[i].hits.size()) << track.name;
        for (size_t k = 0; k < track.hits.size(); k++) EXPECT_NEAR(track.hits[k], cases[i].hits[k], 1e-9) << track.name;
    }
    // The value jumps to the peak at a note and falls to 0 over the decay.
    const SyncTrack& first = fx.Tracks()[1];
    EXPECT_DOUBLE_EQ(TrackValue(first, 0.36), 10);
    EXPECT_NEAR(TrackValue(first, 0.41), 5, 1e-6);
    EXPECT_DOUBLE_EQ(TrackValue(first, 0.5), 0);
    EXPECT_DOUBLE_EQ(TrackValue(first, 0.60), 10);
}

// Each frame: the due event, then every followed value in FOLLOW line
// order, then the effects advance; typed as the parameter takes it.
TEST_F(Tracks, FollowedValuesReachTheEffectBeforeItAdvances) {
    std::vector<ShowFault> faults = Load(
        "[EFFECTS]\n1 SeqProbeLive\n"
        "[tracks]\n"
        "level @0 0 linear\n"
        "level @1 1\n"
        "tint @0:0 #000000 linear\n"
        "tint @0:5 #FF8000\n"
        "[EVENT]\nTIME\n@0.5\n1 1\n"
        "[Tracks]\n"
        "count @0 -3.7 linear\n"
        "count @1 5e9\n"
        "FOLLOW 1 Count count\n"
        "FOLLOW 1 Level level\n"
        "FOLLOW 1 Tint count\n"   // a number track's whole part as a colour
        "FOLLOW 1 Tint tint\n");
    ASSERT_TRUE(faults.empty()) << faults[0].Text();
    EXPECT_EQ(fx.Follows().size(), 4u);
    fx.AdvanceAll(FrameTime(34));  // nothing runs yet, nothing is handed
    EXPECT_TRUE(ProbeLog().empty());
    fx.AdvanceAll(FrameTime(35));  // 0.5 s: the start, then the values
    ASSERT_EQ(fx.InstanceCount(), 1);
    std::string s = std::to_string(static_cast<ProbeEffect*>(fx.InstanceAt(0)->effect)->serial);
    // count: -3.7 + 0.5 * (5e9 + 3.7) = 2.5e9 clamped; tint at 0.5 of 1.08 s.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"new " + s, "live " + s + " Count 1000000000",
                                                     "live " + s + " Level 0.5", "live " + s + " Tint #3B9ACA00",
                                                     "live " + s + " Tint #763B00", "advance " + s}));
    ClearProbeLog();
    fx.AdvanceAll(FrameTime(140));  // after the last keys: they hold
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"live " + s + " Count 1000000000", "live " + s + " Level 1",
                                                     "live " + s + " Tint #3B9ACA00", "live " + s + " Tint #FF8000",
                                                     "advance " + s}));
}

// Every fault of "[TRACKS]" at once, each naming its line.
TEST_F(Tracks, FaultsNameTheirLines) {
    std::vector<ShowFault> faults = Load(
        "[EFFECTS]\n1 SeqProbeLive\n2 SeqProbeA\n"                        // lines 1-3
        "[EVENT]\nTIME\n1\n4 1 Level: 3 Count: 2\n"                       // 4-7: Level is followed
        "[TRACKS]\n"                                                     // 8
        "a @0:0 1\n"                                                     // 9
        "a @0:4 2\n"                                                     // 10
        "a @0:2 3\n"                                                     // 11
        "a @0:5 #FFFFFF\n"                                               // 12
        "c @0 #123456\n"                                                 // 13
        "h HITS 5 0 1 1\n"                                               // 14
        "h2 HITS 1 32 1 1\n"                                             // 15
        "h3 HITS 1 0 1 0\n"                                              // 16
        "a @0:1:2 1\n"                                                   // 17
        "a @1:0 1\n"                                                     // 18
        "a @0:0-1 1\n"                                                   // 19
        "FOLLOW 1 Level nothing\n"                                       // 20
        "FOLLOW 3 Level a\n"                                             // 21
        "FOLLOW 1 Speed a\n"                                             // 22
        "FOLLOW 1 Count c\n"                                             // 23
        "FOLLOW 1 Level a\n"                                             // 24
        "h4 HITS 1 0 1 1\n"                                              // 25
        "h4 @1 1\n"                                                      // 26
        "FOLLOW 2 Level a\n");                                           // 27
    const struct {
        int32_t line;
        const char* message;
    } expected[] = {
        {7, "Level of id 1 follows track a (line 24), which would overwrite this value"},
        {11, "this key of track a (0.240 s) comes before its key on line 10 (0.960 s)"},
        {12, "track a mixes colours and numbers (its first key, line 9, is a number)"},
        {14, "the music has no channel 5 (it has 4)"},
        {15, "the music has no instrument 32 (it has 31)"},
        {16, "the decay of a HITS track must be more than 0 seconds"},
        {17, "the time @0:1:2 is none of @SECONDS, @ORDER:ROW, @ORDER:ROW+SECONDS"},
        {18, "@1:0: order 1 is past the end of the order list (1 entries)"},
        {19, "the time @0:0-1 falls before the start of the show"},
        {20, "FOLLOW names track nothing, which no line of [TRACKS] declares"},
        {21, "FOLLOW names id 3, which no line of [EFFECTS] declares"},
        {22, "Speed is no live parameter of SeqProbeLive (id 1); its live parameters: Level, Tint, Count"},
        {23, "the colour track c can only follow a colour parameter, and Count of SeqProbeLive is none"},
        {26, "track h4 is a HITS track (line 25) and takes no keys"},
        {27, "Level is no live parameter of SeqProbeA (id 2); it has none"},
    };
    std::stable_sort(faults.begin(), faults.end(), [](const ShowFault& a, const ShowFault& b) { return a.line < b.line; });
    ASSERT_EQ(faults.size(), std::size(expected));
    for (size_t i = 0; i < faults.size(); i++) {
        EXPECT_EQ(faults[i].line, expected[i].line) << faults[i].Text();
        EXPECT_EQ(faults[i].message, expected[i].message) << faults[i].Text();
    }

    // Without music a HITS track has no notes to listen to.
    fx.ResetRun();
    fx.SetMusicClock(nullptr);
    faults = Load("[TRACKS]\nh HITS 1 0 1 1\n");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, 2);
    EXPECT_EQ(faults[0].message, "HITS listens to the music's notes, and there is no music");
}

}  // namespace
