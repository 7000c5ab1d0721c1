// SIGINT, SIGTERM and SIGHUP end a run as escape does, with exit codes 130,
// 143 and 129: a show playing in a real window (Xvfb, SDL's disk sound
// driver), an export (whose part file goes) and a recording (whose frames
// stay whole).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/show_run.h"
#include "tests/e2e/spawn.h"

namespace fs = std::filesystem;

namespace {

// A plasma with no end: only the signal stops it.
const char kEndless[] = "[EFFECTS]\r\n1 Plasma\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SignalCase {
    int signal;
    int exitCode;
};
const SignalCase kSignals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

TEST(Signal, EndsAShowInAWindowAsEscapeDoes) {
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    ShowRun run;
    run.PackShow(kEndless);
    VirtualScreen screen(run.Folder());
    ASSERT_FALSE(screen.display.empty()) << ReadFile(run.Folder() / "xvfb.txt");
    for (const SignalCase& c : kSignals) {
        SCOPED_TRACE(strsignal(c.signal));
        fs::path sound = run.Folder() / "sound.raw";
        fs::remove(sound);
        pid_t pid = StartProgram({LUMORA_BINARY_DIR "/lumora", "--window", "--archive", (run.Folder() / "show.bigfile").string()},
                          {"DISPLAY=" + screen.display, "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound.string(),
                           // In a sanitized build: a real window brings in D-Bus, whose
                           // buffers stay to the process end; no leak of ours.
                           "ASAN_OPTIONS=" + std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") +
                               ":detect_leaks=0"},
                          run.Folder());
        ASSERT_GT(pid, 0);
        // Playing: the window is up and the music is being written.
        std::string find = "DISPLAY=" + screen.display + " xdotool search --name 'Lumora Demo System' >/dev/null 2>&1";
        bool playing = WaitUntil([&] { return std::system(find.c_str()) == 0 && fs::exists(sound) && fs::file_size(sound) > 0; },
                                 std::chrono::seconds(30));
        EXPECT_TRUE(playing) << ReadFile(run.Folder() / "stderr.txt");
        kill(pid, c.signal);
        int status = WaitForExit(pid, std::chrono::seconds(20));
        ASSERT_NE(status, -1) << "still running 20 s after the signal";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << ReadFile(run.Folder() / "stderr.txt");
        // Nothing but the disk driver's own notice.
        std::string errors = ReadFile(run.Folder() / "stderr.txt");
        EXPECT_EQ(errors.find("Fatal"), std::string::npos) << errors;
        EXPECT_NE(std::system(find.c_str()), 0) << "the window is still there";
        // The music faded: the sound device's last samples are silence.
        std::string samples = ReadFile(sound);
        ASSERT_GE(samples.size(), 256u);
        EXPECT_EQ(samples.substr(samples.size() - 256), std::string(256, '\0'));
    }
}

TEST(Signal, EndsAnExportOrARecordingWithNothingHalfWritten) {
    ShowRun run;
    run.PackShow(kEndless);
    const fs::path folder = run.Folder();
    for (const SignalCase& c : kSignals) {
        for (bool exporting : {true, false}) {
            SCOPED_TRACE(strsignal(c.signal));
            SCOPED_TRACE(exporting ? "export" : "record");
            fs::remove_all(folder / "rec");
            std::vector<std::string> args = {LUMORA_BINARY_DIR "/lumora", "--archive", (folder / "show.bigfile").string()};
            if (exporting) {
                args.insert(args.end(), {"--export", (folder / "show.mp4").string()});
            } else {
                args.insert(args.end(), {"--headless", "--record", (folder / "rec").string()});
            }
            pid_t pid = StartProgram(args, {}, folder);
            ASSERT_GT(pid, 0);
            bool started = WaitUntil(
                [&] {
                    if (exporting) return fs::exists(folder / "show.mp4.part");
                    return fs::exists(folder / "rec" / "frame-000010.png");
                },
                std::chrono::seconds(30));
            EXPECT_TRUE(started) << ReadFile(folder / "stderr.txt");
            kill(pid, c.signal);
            int status = WaitForExit(pid, std::chrono::seconds(30));
            ASSERT_NE(status, -1) << "still running 30 s after the signal";
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << ReadFile(folder / "stderr.txt");
            if (exporting) {
                EXPECT_FALSE(fs::exists(folder / "show.mp4"));
                EXPECT_FALSE(fs::exists(folder / "show.mp4.part"));
            } else {
                // Every frame written is whole.
                int32_t frames = run.FrameCount();
                for (const auto& entry : fs::directory_iterator(folder / "rec")) {
                    Picture picture = ReadPicture(entry.path());
                    EXPECT_EQ(picture.width, 320) << entry.path();
                }
                EXPECT_GE(frames, 11);
            }
        }
    }
}

}  // namespace
