// The preview in a real window (Xvfb, SDL's disk sound driver, keys sent by
// xdotool): the inotify watcher catches an editor's save and the edited show
// appears at the same frame; a faulty save keeps the old show; the transport
// keys pause, step and seek. F12 saves the frame on screen under its index,
// which is how the test sees where the preview stands.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "tests/e2e/show_run.h"
#include "tests/e2e/spawn.h"

namespace fs = std::filesystem;

namespace {

std::string Show(const char* colour) {
    return std::string("[EFFECTS]\r\n1 ScreenClearer\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: ") + colour +
           "\r\n[EVENT]\r\nTIME\r\n60\r\n99\r\n";
}

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PreviewWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        run.PackShow(Show("255"));
        screen = std::make_unique<VirtualScreen>(run.Folder());
        ASSERT_FALSE(screen->display.empty()) << TextOf(run.Folder() / "xvfb.txt");
    }
    // Starts the preview with these further arguments and waits for its
    // window; source: where the data comes from.
    void Launch(const std::string& arguments = "", const std::string& source = "--data show") {
        // In the run's folder, where F12 saves its pictures.
        std::string command = "cd '" + run.Folder().string() + "' && exec '" LUMORA_BINARY_DIR
                              "/lumora' --window --watch " + source + arguments;
        pid = StartProgram({"/bin/sh", "-c", command},
                           {"DISPLAY=" + screen->display, "SDL_AUDIODRIVER=disk",
                            "SDL_DISKAUDIOFILE=" + (run.Folder() / "sound.raw").string(),
                            // A real window brings in D-Bus, whose buffers stay to
                            // the process end in a sanitized build; no leak of ours.
                            "ASAN_OPTIONS=" + std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") +
                                ":detect_leaks=0"},
                           run.Folder());
        ASSERT_GT(pid, 0);
        std::string find = Xdotool("search --onlyvisible --name 'Lumora Demo System' >/dev/null 2>&1");
        ASSERT_TRUE(WaitUntil([&] { return std::system(find.c_str()) == 0; }, std::chrono::seconds(30)))
            << TextOf(run.Folder() / "stderr.txt");
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);
            WaitForExit(pid, std::chrono::seconds(20));
        }
    }

    std::string Xdotool(const std::string& arguments) { return "DISPLAY=" + screen->display + " xdotool " + arguments; }

    // Sends a key to the preview's window. On a busy machine focusing the
    // window can fail now and then (xdotool gives up waiting for the focus),
    // before the key is sent; so a failed try is repeated.
    void Key(const char* name) {
        fs::path errors = run.Folder() / "xdotool.txt";
        std::string command = Xdotool("search --onlyvisible --name 'Lumora Demo System' windowfocus --sync key " +
                                      std::string(name)) +
                              " 2>'" + errors.string() + "'";
        bool sent = WaitUntil([&] { return std::system(command.c_str()) == 0; }, std::chrono::seconds(10));
        ASSERT_TRUE(sent) << name << ": " << TextOf(errors);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    // F12: the index of the frame on screen, its picture in *picture.
    int64_t Screenshot(Picture* picture = nullptr) {
        size_t before = TextOf(run.Folder() / "stdout.txt").size();
        Key("F12");
        std::string line;
        bool saved = WaitUntil(
            [&] {
                std::string out = TextOf(run.Folder() / "stdout.txt");
                size_t end = out.find('\n', before);
                if (end == std::string::npos) return false;
                line = out.substr(before, end - before);
                return true;
            },
            std::chrono::seconds(10));
        EXPECT_TRUE(saved) << TextOf(run.Folder() / "stderr.txt");
        if (!saved || line.rfind("lumora-", 0) != 0) return -1;
        if (picture) *picture = ReadPicture(run.Folder() / line);
        return std::stoll(line.substr(7));
    }

    // An editor's save: a new file renamed over the script.
    void Save(const std::string& script, const char* folder = "show") {
        std::ofstream(run.Folder() / folder / "velmor.script.new", std::ios::binary) << script;
        fs::rename(run.Folder() / folder / "velmor.script.new", run.Folder() / folder / "velmor.script");
    }

    ShowRun run;
    std::unique_ptr<VirtualScreen> screen;
    pid_t pid = -1;
};

TEST_F(PreviewWindow, ASaveAndTheTransportKeysReachThePreview) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // P pauses: the frame stays on screen while the wall clock runs.
    Key("p");
    int64_t paused = Screenshot();
    ASSERT_GE(paused, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Screenshot(), paused);
    // Period steps one frame; Home goes to the start, still paused.
    Key("period");
    EXPECT_EQ(Screenshot(), paused + 1);
    Key("Home");
    Picture picture;
    EXPECT_EQ(Screenshot(&picture), 0);
    EXPECT_TRUE(picture.IsFilledWith(0x0000FF));

    // A save shows the edited show at the same frame.
    Save(Show("16711680"));
    bool red = WaitUntil(
        [&] { return Screenshot(&picture) == 0 && picture.IsFilledWith(0xFF0000); }, std::chrono::seconds(15));
    EXPECT_TRUE(red) << TextOf(run.Folder() / "stderr.txt");

    // A faulty save keeps the last good show and reports its line.
    Save("[EFFECTS]\r\n1 NoSuchEffect\r\n");
    ASSERT_TRUE(WaitUntil([&] { return TextOf(run.Folder() / "stderr.txt").find("velmor.script, line") !=
                                       std::string::npos; },
                          std::chrono::seconds(15)));
    EXPECT_EQ(Screenshot(&picture), 0);
    EXPECT_TRUE(picture.IsFilledWith(0xFF0000));  // the fault line is drawn on the window only

    // Escape ends the preview as it ends the show.
    Key("Escape");
    int status = WaitForExit(pid, std::chrono::seconds(20));
    pid = -1;
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << TextOf(run.Folder() / "stderr.txt");
}

// Loose files over an archive: the folder's script stands over the
// archive's (blue), the music comes from the archive, and a save in the
// folder reaches the preview at the same frame.
TEST_F(PreviewWindow, ALooseFileOverTheArchiveIsWatched) {
    fs::create_directories(run.Folder() / "mine");
    Save(Show("65280"), "mine");
    ASSERT_NO_FATAL_FAILURE(Launch("", "--data mine --archive show.bigfile"));
    Key("p");
    Picture picture;
    int64_t paused = Screenshot(&picture);
    ASSERT_GE(paused, 0);
    EXPECT_TRUE(picture.IsFilledWith(0x00FF00)) << TextOf(run.Folder() / "stderr.txt");

    Save(Show("16711680"), "mine");
    bool red = WaitUntil([&] { return Screenshot(&picture) == paused && picture.IsFilledWith(0xFF0000); },
                         std::chrono::seconds(15));
    EXPECT_TRUE(red) << TextOf(run.Folder() / "stderr.txt");
}

// --start opens the preview at that time, playing; past the show's end it
// stands paused on the last frame (the show finishes at 60 s: frame 4201).
TEST_F(PreviewWindow, StartOpensAtThatFrame) {
    ASSERT_NO_FATAL_FAILURE(Launch(" --start 100"));
    int64_t last = Screenshot();
    EXPECT_EQ(last, 4201) << TextOf(run.Folder() / "stderr.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Screenshot(), last);
    // The start of the show is still there.
    Key("Home");
    EXPECT_EQ(Screenshot(), 0);
}

TEST_F(PreviewWindow, StartOpensPlayingAtThatTime) {
    ASSERT_NO_FATAL_FAILURE(Launch(" --start 30"));
    Key("p");
    int64_t at = Screenshot();
    EXPECT_GE(at, 2100) << TextOf(run.Folder() / "stderr.txt");
    EXPECT_LT(at, 2100 + 70 * 20);
}

}  // namespace
