// Sync tracks in a played show: a ScreenClearer's colour and a Fade's amount
// follow tracks, frame by frame, and a late start shows the same frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "show_run.h"

namespace {

// The background goes linearly from black to #FF8000 over the first second;
// the fade toward white ramps from 0 to 255 over 1.6 s.
const char kFollowingShow[] =
    "[EFFECTS]\r\n1 ScreenClearer\r\n2 Fade\r\n"
    "[EVENT]\r\nTIME\r\n@0\r\n1 1\r\n1 2\r\n4 2 Color: 16777215\r\n"
    "[EVENT]\r\nTIME\r\n@2\r\n99\r\n"
    "[TRACKS]\r\n"
    "background @0 #000000 linear\r\n"
    "background @1 #FF8000\r\n"
    "fade @0 0 ramp\r\n"
    "fade @1.6 255\r\n"
    "FOLLOW 1 Color background\r\n"
    "FOLLOW 2 Amount fade\r\n";

TEST(TracksRun, FollowedParametersShowInTheFrames) {
    ShowRun run;
    run.PackShow(kFollowingShow);
    ASSERT_EQ(run.Run(""), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), 142);  // the finish at frame 140 ends the show after the next frame
    const struct {
        int32_t frame;
        uint32_t colour;  // background (channels rounded half up), then blended toward white by the amount
    } cases[] = {
        {0, 0x000000},    // black, amount 0
        {35, 0x8C5218},   // 0.5 s: #804000, amount 24 (255 * 0.3125^2)
        {70, 0xFFB163},   // 1 s: #FF8000, amount 99
        {112, 0xFFFFFF},  // 1.6 s: amount 255
    };
    for (const auto& c : cases)
        EXPECT_TRUE(run.Frame(c.frame).IsFilledWith(c.colour))
            << "frame " << c.frame << ": " << std::hex << run.Frame(c.frame).At(0, 0);
}

TEST(TracksRun, StartInTheMiddleOfARampShowsTheFullRunsFrames) {
    ShowRun full;
    full.PackShow(kFollowingShow);
    ASSERT_EQ(full.Run(""), 0) << full.errors;
    ShowRun late;
    late.PackShow(kFollowingShow);
    ASSERT_EQ(late.Run("--start 0.7"), 0) << late.errors;
    ASSERT_EQ(late.FrameCount(), 142 - 49);
    for (int32_t k = 49; k < 142; k++) ASSERT_EQ(late.FrameBytes(k), full.FrameBytes(k)) << "frame " << k;
}

// --check lists the tracks after the timeline, and names every fault of
// "[TRACKS]" with its line at once.
TEST(TracksRun, CheckListsTracksAndNamesTheirFaults) {
    ShowRun run;
    run.PackShow(kFollowingShow);
    ASSERT_EQ(run.RunPlain("--check"), 0) << run.errors;
    for (const char* line : {"velmor.script: 2 tracks\n", "  background (line 15): colour, 2 keys\n",
                             "#000000    linear\n", "#FF8000    step\n", "  fade (line 17): number, 2 keys\n",
                             "       1.600 s     112  ",
                             "  FOLLOW (line 19): Color of ScreenClearer (id 1) follows background\n",
                             "  FOLLOW (line 20): Amount of Fade (id 2) follows fade\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

    ShowRun faulty;
    faulty.PackShow(std::string(kFollowingShow) + "fade @1 3\r\nFOLLOW 1 Speed fade\r\nx 2.0 1\r\n");
    ASSERT_EQ(faulty.RunPlain("--check"), 1);
    for (const char* line : {"velmor.script, line 21: this key of track fade (1.000 s) comes before its key on line 18 (1.600 s)\n",
                             "velmor.script, line 22: Speed is no live parameter of ScreenClearer (id 1); its live parameters: Color\n",
                             "velmor.script, line 23: the time 2.0 of a track key must be an @ time (@SECONDS, @ORDER:ROW, @ORDER:ROW+SECONDS)\n",
                             "3 faults found."})
        EXPECT_NE(faulty.output.find(line), std::string::npos) << line << "\n" << faulty.output;
}

}  // namespace
