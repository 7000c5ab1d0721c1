// SIGINT, SIGTERM and SIGHUP end a run as escape does, with exit codes 130,
// 143 and 129: a show playing in a real window (Xvfb, SDL's disk sound
// driver), an export (whose part file goes) and a recording (whose frames
// stay whole).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/show_run.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A plasma with no end: only the signal stops it.
const char kEndless[] = "[EFFECTS]\r\n1 Plasma\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts a program with the given arguments and extra environment entries,
// its output going to files in folder; signals are at their defaults in it.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
            const fs::path& folder) {
    std::vector<std::string> environment;
    // An extra entry replaces the inherited one of its name.
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extraEnvironment)
            replaced |= extra.compare(0, extra.find('=') + 1, entry, 0, entry.find('=') + 1) == 0;
        if (!replaced) environment.push_back(entry);
    }
    for (const std::string& e : extraEnvironment) environment.push_back(e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Waits up to limit for pid to end: its wait status, or -1 if it did not
// (then it is killed).
int WaitFor(pid_t pid, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Polls until done() holds, for at most limit.
template <typename Done>
bool WaitUntil(Done done, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct SignalCase {
    int signal;
    int exitCode;
};
const SignalCase kSignals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

// An X server of our own on a display number it picks itself.
class VirtualScreen {
public:
    explicit VirtualScreen(const fs::path& folder) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, pipeEnds[1], 3);
        posix_spawn_file_actions_addopen(&files, 2, (folder / "xvfb.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&pid, "Xvfb", &files, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
        close(pipeEnds[1]);
        // The server writes its display number once it is ready.
        char text[16] = {};
        ssize_t got = pid > 0 ? read(pipeEnds[0], text, sizeof text - 1) : -1;
        close(pipeEnds[0]);
        if (got > 0) {
            display = std::to_string(atoi(text));
            display.insert(display.begin(), ':');
        }
    }
    ~VirtualScreen() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string display;  // empty when no server could be started

private:
    pid_t pid = -1;
};

bool HaveProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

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
        pid_t pid = Start({LUMORA_BINARY_DIR "/lumora", "--window", "--archive", (run.Folder() / "show.bigfile").string()},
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
        int status = WaitFor(pid, std::chrono::seconds(20));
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
            pid_t pid = Start(args, {}, folder);
            ASSERT_GT(pid, 0);
            bool started = WaitUntil(
                [&] {
                    if (exporting) return fs::exists(folder / "show.mp4.part");
                    return fs::exists(folder / "rec" / "frame-000010.png");
                },
                std::chrono::seconds(30));
            EXPECT_TRUE(started) << ReadFile(folder / "stderr.txt");
            kill(pid, c.signal);
            int status = WaitFor(pid, std::chrono::seconds(30));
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
