// The built program playing small shows headless: the recorded frames must
// show the effects' pixels at the frames the sequencer's timing gives.
// Frame k (0-based) is advanced with script time k / 70.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/Plasma/plasma.h"
#include "tests/e2e/show_run.h"

namespace {

const char kLumoraArchive[] = LUMORA_BINARY_DIR "/velmorquenta.bigfile";
const char kOrbitArchive[] = LUMORA_BINARY_DIR "/orbit.bigfile";

// Expected colour of a frame.
struct FrameColour {
    int32_t frame;
    uint32_t colour;  // 0x00RRGGBB
};

void ExpectFrames(const ShowRun& run, const std::vector<FrameColour>& expected) {
    for (const FrameColour& e : expected)
        EXPECT_TRUE(run.Frame(e.frame).IsFilledWith(e.colour))
            << "frame " << e.frame << " should be " << std::hex << e.colour << ", pixel (0,0) is "
            << run.Frame(e.frame).At(0, 0);
}

// The first event is due at 1.0 s, which frame 70 reads exactly; a finish
// command with no delay runs one frame later (one event per frame), and the
// run ends after the frame that follows it.
TEST(Show, EventAtOneSecondRunsInFrame70AndFinishEndsAfterTheNextFrame) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n"
        "[EVENT]\r\nTIME\r\n1.0\r\n1 1\r\n4 1 Color: 16711680\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n99\r\n");
    ASSERT_EQ(run.Run("--frames 1000"), 0) << run.errors;
    EXPECT_EQ(run.FrameCount(), 73);  // finish in frame 71, frame 72 is the last
    ExpectFrames(run, {{0, 0x000000}, {69, 0x000000}, {70, 0xFF0000}, {72, 0xFF0000}});
}

// Each delay counts from the frame time at which the previous event ran, not
// from when it was due: lateness adds up.
TEST(Show, DelaysCountFromTheFrameThatRanThePreviousEvent) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n"
        // Due 0.93 s; runs in frame 66 (0.9429 s).
        "[EVENT]\r\nTIME\r\n0.93\r\n1 1\r\n4 1 Color: 255\r\n"
        // Due 0.9429 + 0.305 = 1.2479 s: frame 88 (from the due time 0.93 it
        // would have been frame 87).
        "[EVENT]\r\nTIME\r\n0.305\r\n4 1 Color: 65280\r\n"
        // No delay: still the next frame, 89.
        "[EVENT]\r\nTIME\r\n0\r\n4 1 Color: 16711680\r\n"
        // Due 1.2714 + 0.12 = 1.3914 s: frame 98; the run ends after frame 99.
        "[EVENT]\r\nTIME\r\n0.12\r\n99\r\n");
    ASSERT_EQ(run.Run("--frames 1000"), 0) << run.errors;
    EXPECT_EQ(run.FrameCount(), 100);
    ExpectFrames(run, {{65, 0x000000},
                       {66, 0x0000FF},
                       {87, 0x0000FF},
                       {88, 0x00FF00},
                       {89, 0xFF0000},
                       {99, 0xFF0000}});
}

// Plasma over a blue background: the frames show exactly the effect's own
// pattern (the recording drops the top byte), the same in every frame.
TEST(Show, PlasmaCoversTheBackgroundWithItsStillPattern) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 Plasma\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 255\r\n1 2\r\n"
        "[EVENT]\r\nTIME\r\n0.05\r\n99\r\n");
    ASSERT_EQ(run.Run("--frames 100"), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), 6);

    Plasma plasma(0, 0, kScreenWidth, kScreenHeight);
    std::vector<uint32_t> expected(kScreenWidth * kScreenHeight);
    plasma.Advance(0.0);
    plasma.Draw(expected.data(), kScreenWidth);

    Picture first = run.Frame(0);
    ASSERT_EQ(first.width, kScreenWidth);
    ASSERT_EQ(first.height, kScreenHeight);
    EXPECT_EQ(first.At(0, 0), 119u);  // a mid blue
    for (int32_t y = 0; y < kScreenHeight; y++) {
        for (int32_t x = 0; x < kScreenWidth; x++)
            ASSERT_EQ(first.At(x, y), expected[y * kScreenWidth + x] & 0x00FFFFFF) << x << "," << y;
        for (int32_t x = 0; x <= 64; x++) ASSERT_EQ(first.At(x, y), first.At(x + 255, y)) << x << "," << y;
    }
    for (int32_t k = 1; k < 6; k++) EXPECT_EQ(run.Frame(k).rgb, first.rgb) << "frame " << k;
}

// A WhiteBlend started at 0.21 s (frame 15) over a background of (250, 10, 0):
// it adds 253, 251, ... per channel with saturation, and nothing from its
// 128th frame (frame 142) on.
TEST(Show, WhiteBlendFadesOneStepPerFrame) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 WhiteBlend\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 16386560\r\n"
        "[EVENT]\r\nTIME\r\n0.21\r\n1 2\r\n");
    ASSERT_EQ(run.Run("--frames 145"), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), 145);
    std::vector<FrameColour> expected = {{14, 0xFA0A00}, {15, 0xFFFFFD}};
    for (int32_t i = 0; i <= 129; i++) {
        uint32_t grey = i < 127 ? (uint32_t)(253 - 2 * i) : 0;
        uint32_t red = std::min(255u, 250 + grey), green = std::min(255u, 10 + grey);
        expected.push_back({15 + i, red << 16 | green << 8 | grey});
    }
    EXPECT_EQ(expected.back().colour, 0xFA0A00u);
    ExpectFrames(run, expected);
}

// Escape pressed at 0.5 s (frame 35) and let go in the next frame: that frame
// is still drawn and recorded, then the run ends.
TEST(Show, LettingGoOfEscapeEndsTheRunAfterThatFrame) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 16711680\r\n");
    ASSERT_EQ(run.Run("--frames 1000 --press 0.5:escape"), 0) << run.errors;
    EXPECT_EQ(run.FrameCount(), 37);
    ExpectFrames(run, {{36, 0xFF0000}});
}

// The real show from the build's archive, twice: the same bytes in every
// recorded frame of windows across the show (the intro's 3D logo, the title
// growing out of the plasma, the rippling crystal, the particles, the
// bursting crystal over the plasma, the closing picture).
TEST(Show, TwoRunsOfTheShowAreBitIdentical) {
    const double starts[] = {5.0, 20.0, 57.0, 103.0, 124.0, 175.0};
    for (double start : starts) {
        int32_t first = (int32_t)std::ceil(start * 70);
        std::string args = "--start " + std::to_string(start) + " --frames " + std::to_string(first + 20);
        std::vector<std::string> runs[2];
        for (std::vector<std::string>& frames : runs) {
            ShowRun run;
            ASSERT_EQ(run.Run(args, kLumoraArchive), 0) << run.errors;
            ASSERT_EQ(run.FrameCount(), 20) << args;
            for (int32_t k = first; k < first + 20; k++) frames.push_back(run.FrameBytes(k));
            // Something moves in every window.
            EXPECT_TRUE(run.Frame(first).rgb != run.Frame(first + 19).rgb) << args;
        }
        for (size_t k = 0; k < runs[0].size(); k++)
            ASSERT_EQ(runs[0][k], runs[1][k]) << "frame " << first + k << " of " << args;
    }
}

// The real show played from its loose files (data/ and the generated
// data-gen/) gives the same bytes in every frame as from the archive packed
// from them: windows at the start, in the credits and at the finish.
TEST(Show, DataFoldersGiveTheArchivesFrames) {
    const std::string data = "--data '" LUMORA_SOURCE_DIR "/data' --data '" LUMORA_BINARY_DIR "/data-gen'";
    struct Window {
        int32_t first;  // the first recorded frame
        const char* args;
    };
    const Window windows[] = {{0, "--frames 5"}, {5600, "--start 80 --frames 5605"}, {12894, "--start 184.2"}};
    for (const Window& window : windows) {
        ShowRun fromArchive, fromFolders;
        ASSERT_EQ(fromArchive.Run(window.args, kLumoraArchive), 0) << fromArchive.errors;
        ASSERT_EQ(fromFolders.RunFrom(data, window.args), 0) << fromFolders.errors;
        int32_t count = fromArchive.FrameCount();
        ASSERT_GT(count, 0) << window.args;
        ASSERT_EQ(fromFolders.FrameCount(), count) << window.args;
        for (int32_t k = window.first; k < window.first + count; k++)
            ASSERT_EQ(fromFolders.FrameBytes(k), fromArchive.FrameBytes(k)) << "frame " << k << " of " << window.args;
    }
}

// The number of frames a plain run of a built show presented, from --stats;
// -1 when the run failed.
int64_t PlayWholeShow(const std::string& args, const char* archive = kLumoraArchive) {
    ShowRun run;
    std::filesystem::copy_file(archive, run.Folder() / "show.bigfile");
    int code = run.RunPlain("--headless --stats --frames 20000 " + args);
    EXPECT_EQ(code, 0) << run.errors;
    size_t at = run.output.find("frames: ");
    if (code != 0 || at == std::string::npos) return -1;
    return std::stoll(run.output.substr(at + 8));
}

// Untouched, the show plays to its finish command (184.24 s, frame 12897) and
// ends after the next frame, long before the 20000-frame limit.
TEST(Show, TheWholeShowPlaysToItsFinish) { EXPECT_EQ(PlayWholeShow(""), 12899); }

// The second show, Orbit, made of data alone: it plays to its finish (59.86 s,
// frame 4190). Its tracks move the picture every frame, so a run started in
// the middle of the plasma's ramp (from 37.5 s) and one started earlier give
// the same bytes where they overlap, and the kick's flash (a HITS track on
// the module's own notes) is seen: the frame on the first kick of the groove
// is brighter than the one just before it.
TEST(Show, OrbitPlaysToItsFinishAndItsTracksMoveWithTheMusic) {
    EXPECT_EQ(PlayWholeShow("", kOrbitArchive), 4192);

    ShowRun early, late;
    ASSERT_EQ(early.Run("--start 39 --frames 2810", kOrbitArchive), 0) << early.errors;
    ASSERT_EQ(late.Run("--start 40 --frames 2810", kOrbitArchive), 0) << late.errors;
    ASSERT_EQ(late.FrameCount(), 10);
    for (int32_t k = 2800; k < 2810; k++)
        ASSERT_EQ(early.FrameBytes(k), late.FrameBytes(k)) << "frame " << k;
    EXPECT_NE(late.FrameBytes(2800), late.FrameBytes(2809));

    ShowRun kick;  // the groove's first kick at 1:0, frame 525
    ASSERT_EQ(kick.Run("--start 7.48 --frames 526", kOrbitArchive), 0) << kick.errors;
    auto brightness = [&](int32_t k) {
        int64_t sum = 0;
        for (uint8_t c : kick.Frame(k).rgb) sum += c;
        return sum;
    };
    // Amount 80 of white lifts every channel of a dark frame by about 80.
    EXPECT_GT(brightness(525), brightness(524) + 320 * 240 * 3 * 40);
}

// Space during the typed credits (from 67.2 s) and during the dotted
// greeting (from 138.24 s) moves the show on early; every later event waits
// for its own place in the music, so the show comes back onto the music and
// still finishes at 184.24 s (the presses' effect on the frames is seen below).
TEST(Show, AfterSpaceTheShowComesBackOntoTheMusic) {
    EXPECT_EQ(PlayWholeShow("--press 80:space --press 140:space"), 12899);
}

// After the typed credits have ended (99.84 s), space no longer moves the
// script on: pressed at 101 s, the musician picture still rises at 104.64 s,
// and the frames around it are those of an untouched run. Pressed during the
// credits, the same window differs (the test sees the press at all).
TEST(Show, SpaceAfterTheWriterEndedLeavesTheShowAlone) {
    const std::string window = "--start 104 --frames 7400";  // frames 7280 to 7399
    auto record = [&](const std::string& press, std::vector<std::string>* frames) {
        ShowRun run;
        ASSERT_EQ(run.Run(press + " " + window, kLumoraArchive), 0) << run.errors;
        ASSERT_EQ(run.FrameCount(), 120);
        for (int32_t k = 7280; k < 7400; k++) frames->push_back(run.FrameBytes(k));
    };
    std::vector<std::string> untouched, later, during;
    record("", &untouched);
    record("--press 101:space", &later);
    record("--press 80:space", &during);
    ASSERT_EQ(untouched.size(), 120u);
    for (size_t k = 0; k < untouched.size(); k++) EXPECT_EQ(later[k], untouched[k]) << "frame " << 7280 + k;
    EXPECT_NE(during[0], untouched[0]);
    EXPECT_NE(during[119], untouched[119]);
}

}  // namespace
