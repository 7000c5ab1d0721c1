// The player's own features, run on small shows: starting at a time, the
// script check and its timeline, and the statistics.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/show_run.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// WhiteBlend fades over 128 frames and Plasma moves every frame: both carry
// state from frame to frame, so a late start that skipped their Advance or
// Draw would show different pixels.
const char kStatefulShow[] =
    "[EFFECTS]\r\n1 ScreenClearer\r\n2 Plasma\r\n3 WhiteBlend\r\n"
    "[EVENT]\r\nTIME\r\n0.5\r\n1 1\r\n4 1 Color: 255\r\n1 2\r\n"
    "[EVENT]\r\nTIME\r\n0.8\r\n1 3\r\n"
    "[EVENT]\r\nTIME\r\n2.0\r\n99\r\n";

TEST(Player, StartShowsTheSameFramesAsAFullRunUnderTheirOwnNames) {
    ShowRun full;
    full.PackShow(kStatefulShow);
    ASSERT_EQ(full.Run("--frames 200"), 0) << full.errors;
    ASSERT_EQ(full.FrameCount(), 200);

    ShowRun late;
    late.PackShow(kStatefulShow);
    // 1.43 s: frame 100 reads 1.4286 s, frame 101 is the first at or after it.
    ASSERT_EQ(late.Run("--start 1.43 --frames 200"), 0) << late.errors;
    EXPECT_EQ(late.FrameCount(), 99);
    EXPECT_TRUE(late.FrameBytes(100).empty());
    for (int32_t k = 101; k < 200; k++) ASSERT_EQ(late.FrameBytes(k), full.FrameBytes(k)) << "frame " << k;
}

// The run-up leaves a frame unpainted only where the next frame repaints all
// of it first. Here the clearer ends at 1 s and Dots2's rings pile up on what
// its last frame left until SinPlasma covers the frame again at 2 s: a late
// start within the pile-up needs the frames before the end painted, one after
// SinPlasma's start none of them.
TEST(Player, StartAfterTheBackgroundEndedShowsTheSameFrames) {
    const char show[] =
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 Dots2\r\n3 SinPlasma\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 255\r\n1 2\r\n"
        "[EVENT]\r\nTIME\r\n1.0\r\n2 1\r\n"
        "[EVENT]\r\nTIME\r\n1.0\r\n1 3\r\n"
        "[EVENT]\r\nTIME\r\n1.0\r\n99\r\n";
    ShowRun full;
    full.PackShow(show);
    ASSERT_EQ(full.Run("--frames 250"), 0) << full.errors;
    for (const char* start : {"1.5", "2.5"}) {
        ShowRun late;
        late.PackShow(show);
        ASSERT_EQ(late.Run(std::string("--start ") + start + " --frames 250"), 0) << late.errors;
        int32_t first = (int32_t)(std::stod(start) * 70);
        ASSERT_GT(late.FrameCount(), 0) << start;
        for (int32_t k = first; k < first + late.FrameCount(); k++)
            ASSERT_EQ(late.FrameBytes(k), full.FrameBytes(k)) << "--start " << start << ", frame " << k;
    }
}

TEST(Player, BadStartTimesAreUsageErrors) {
    ShowRun run;
    run.PackShow(kStatefulShow);
    for (const char* value : {"-1", "abc", "1e3", ""}) {
        EXPECT_EQ(run.RunPlain(std::string("--headless --start '") + value + "'"), 2) << value;
        EXPECT_NE(run.errors.find("--start"), std::string::npos) << value;
    }
}

TEST(Player, CheckReportsEveryFaultWithItsLine) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n"                    // 1
        "1 ScreenClearer\r\n"              // 2
        "2 Plasmo\r\n"                     // 3 not registered
        "x WhiteBlend\r\n"                 // 4 no id
        "[EVENT]\r\n"                      // 5
        "TIME\r\n"                         // 6
        "0.5\r\n"                          // 7
        "1 1\r\n"                          // 8
        "4 1 Colour: 255\r\n"              // 9 a name ScreenClearer does not read
        "1 9\r\n"                          // 10 id 9 not declared
        "[EVENT]\r\n"                      // 11
        "TIME\n"                           // 12 bare LF
        "1.0\r\n"                          // 13
        "4 1 Color: 65280\r\n"             // 14 fine
        "[EVENT]\r\nTIME\r\nsoon\r\n99\r\n");  // 15-18: no number after TIME (line 17)
    EXPECT_EQ(run.RunPlain("--check"), 1) << run.errors;
    std::vector<std::string> expected = {
        "velmor.script, line 3: effect \"Plasmo\" is not registered",
        "velmor.script, line 4: declaration without an id: x WhiteBlend",
        "velmor.script, line 9: ScreenClearer reads no parameter \"Colour\"",
        "velmor.script, line 10: id 9 is not declared",
        "velmor.script, line 12: line ends in a bare LF (lines must end in CR LF)",
        "velmor.script, line 17: no number after TIME",
        "6 faults found.",
    };
    EXPECT_EQ(Lines(run.output), expected) << run.output << run.errors;
}

// Each declared effect is made once: one whose data files are missing is
// reported with its declaration's line.
TEST(Player, CheckReportsEffectsWhoseDataDoesNotLoad) {
    ShowRun run;
    run.PackShow("[EFFECTS]\r\n1 ScreenClearer\r\n2 ScreenWriter\r\n[EVENT]\r\nTIME\r\n0\r\n1 2\r\n");
    EXPECT_EQ(run.RunPlain("--check"), 1) << run.errors;
    std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0].rfind("velmor.script, line 3: ScreenWriter (id 2) could not be created: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("credits1.swf"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "1 fault found.");
}

// A module the player refuses ends a played run before its first frame, so
// the check finds it too, naming the module, beside the script's faults.
TEST(Player, CheckReportsAModuleThePlayerRefuses) {
    ShowRun run;
    run.PackShow("[EFFECTS]\r\n1 ScreenClearer\r\n[EVENT]\r\nTIME\r\n0\r\n1 2\r\n", "not a module");
    EXPECT_EQ(run.RunPlain("--check"), 1) << run.errors;
    std::vector<std::string> expected = {
        "intro\\velmor.mod: the music player refuses the module",
        "velmor.script, line 6: id 2 is not declared",
        "2 faults found.",
    };
    EXPECT_EQ(Lines(run.output), expected) << run.output << run.errors;
    ASSERT_EQ(run.Run(""), 0) << run.errors;
    EXPECT_EQ(run.FrameCount(), 0);
}

TEST(Player, CheckOfASoundShowPrintsItsTimeline) {
    ShowRun run;
    run.PackShow(kStatefulShow);
    EXPECT_EQ(run.RunPlain("--check"), 0) << run.output << run.errors;
    // 0.5 s is frame 35. The script's waits are single precision, so 0.8 is
    // 0.800000012 and 0.5 + 0.8 falls just after frame 91 (1.3 s): frame 92.
    // 92 / 70 + 2.0 s is frame 232, and the show ends after frame 233. The
    // music column: the row playing then (a row of the show's module lasts
    // 0.12 s, so 0.5 s is in row 4 of order 0).
    std::vector<std::string> lines = Lines(run.output);
    ASSERT_GE(lines.size(), 6u) << run.output;
    EXPECT_EQ(lines[1], "    time    frame  music  what");
    EXPECT_EQ(lines[2],
              "   0.500 s      35    0:4  start 1 (ScreenClearer); 1 (ScreenClearer) gets Color: 255; start 2 (Plasma)");
    EXPECT_EQ(lines[3], "   1.314 s      92   0:10  start 3 (WhiteBlend)");
    EXPECT_EQ(lines[4], "   3.314 s     232   0:27  finish");
    EXPECT_EQ(lines[5], "The show lasts 234 frames, 0:03.34 (3.34 s).");

    // The timeline agrees with a real run.
    ASSERT_EQ(run.Run(""), 0) << run.errors;
    EXPECT_EQ(run.FrameCount(), 234);
}

TEST(Player, StatsNameEveryEffectThatRan) {
    ShowRun run;
    run.PackShow(kStatefulShow);
    ASSERT_EQ(run.RunPlain("--headless --stats"), 0) << run.errors;
    EXPECT_NE(run.output.find("frames: 234, "), std::string::npos) << run.output;
    for (const char* text : {"frame interval: median", "frames more than 1 ms late:", "ScreenClearer", "Plasma",
                             "WhiteBlend", "peak memory:"})
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

// With --start, only the shown frames are timed: an effect that ended in the
// unseen run-up is not listed, and the rest count their shown frames.
TEST(Player, StatsAfterStartTimeOnlyTheShownFrames) {
    ShowRun run;
    run.PackShow("[EFFECTS]\r\n1 ScreenClearer\r\n2 Plasma\r\n"
                 "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n"
                 "[EVENT]\r\nTIME\r\n0.5\r\n2 1\r\n1 2\r\n"
                 "[EVENT]\r\nTIME\r\n2.0\r\n99\r\n");
    ASSERT_EQ(run.RunPlain("--headless --start 1 --stats"), 0) << run.errors;
    EXPECT_EQ(run.output.find("ScreenClearer"), std::string::npos) << run.output;
    size_t plasma = run.output.find("Plasma");
    ASSERT_NE(plasma, std::string::npos) << run.output;
    size_t frames = run.output.find("frames: ");
    ASSERT_NE(frames, std::string::npos);
    std::string shown = run.output.substr(frames + 8, run.output.find(',', frames) - frames - 8);
    EXPECT_NE(run.output.find("over " + shown + " frames", plasma), std::string::npos) << run.output;
}

// F12 saves the frame it is pressed in as lumora-NNNNNN.png in the current
// folder and says so on stdout; where the folder cannot be written a message
// goes to stderr and the show goes on.
TEST(Player, F12SavesTheFrameInTheCurrentFolder) {
    ShowRun run;
    run.PackShow(kStatefulShow);
    ASSERT_EQ(run.RunPlain("--headless --frames 60 --record rec --press 0.5:f12"), 0) << run.errors;
    EXPECT_EQ(run.output, "lumora-000035.png\n");
    Picture shot = ReadPicture(run.Folder() / "lumora-000035.png");
    Picture recorded = run.Frame(35);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.rgb, recorded.rgb);

    // /proc takes no new files, not even from root.
    std::string command = "cd /proc && '" LUMORA_BINARY_DIR "/lumora' --headless --frames 60 --press 0.5:f12 --archive '" +
                          (run.Folder() / "show.bigfile").string() + "' 2>'" + (run.Folder() / "err.txt").string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream err(run.Folder() / "err.txt");
    std::string errors((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(errors.find("can't write the screenshot lumora-000035.png"), std::string::npos) << errors;
}

}  // namespace
