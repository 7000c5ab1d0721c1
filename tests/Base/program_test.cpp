// Pieces of the program frame that run without a window: the music fade-out,
// the archive lookup and the names of recorded frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Base/FrameRecorder.h"
#include "Base/FrameSinks.h"
#include "Base/OpenShow.h"
#include "Base/Program.h"
#include "Base/ShowFiles.h"
#include "Base/ShowRun.h"
#include "Base/System/sound.h"

namespace fs = std::filesystem;

namespace {

// A sound whose fade completes after a few polls, as a device's would.
class FadingSound : public Sound {
public:
    bool Init() override { return true; }
    bool LoadModule(const void*, int32_t) override { return true; }
    void Start() override {}
    void Play(double) override {}
    void SetVolume(int32_t) override {}
    void FadeOut() override { fadeStarted = true; }
    bool FadeDone() override { return fadeStarted && ++polls >= 3; }
    void Free() override {}
    bool fadeStarted = false;
    int polls = 0;
};

TEST(Program, FadeOutWaitsForTheRampToFinish) {
    FadingSound sound;
    FadeOutMusic(sound);
    EXPECT_TRUE(sound.fadeStarted);
    EXPECT_EQ(sound.polls, 3);
}

// Runs in a fresh empty folder, restores the old current folder afterwards.
class InTempFolder : public testing::Test {
protected:
    void SetUp() override {
        old = fs::current_path();
        folder = fs::temp_directory_path() / ("lumora-program-" + std::to_string(getpid()));
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(folder);
    }
    fs::path old, folder;
};

TEST_F(InTempFolder, ArchiveIsLookedUpInTheCurrentFolderFirst) {
    // Nowhere: the plain name, so the file layer's message names it.
    EXPECT_EQ(FindArchive(""), "velmorquenta.bigfile");
    FILE* f = fopen("velmorquenta.bigfile", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(FindArchive(""), "velmorquenta.bigfile");
}

TEST_F(InTempFolder, GivenArchiveNamesAreUsedAsTheyAre) {
    EXPECT_EQ(FindArchive("data/show.bigfile"), "data/show.bigfile");
    EXPECT_EQ(FindArchive("/nowhere/show.bigfile"), "/nowhere/show.bigfile");
}

// An installed tree: P/bin/lumora and P/share/lumora/. The archive is taken
// from the current folder first, then beside the program, then from
// ../share/lumora/; found nowhere, the places come back for the message.
TEST_F(InTempFolder, ArchiveSearchOrder) {
    fs::path bin = folder / "tree" / "bin", share = folder / "tree" / "share" / "lumora";
    fs::create_directories(bin);
    fs::create_directories(share);
    auto touch = [](const fs::path& file) { fclose(fopen(file.c_str(), "wb")); };
    std::vector<std::string> looked;
    EXPECT_EQ(FindArchiveFrom("", bin.string(), &looked), "velmorquenta.bigfile");
    ASSERT_EQ(looked.size(), 3u);
    EXPECT_EQ(looked[0], "velmorquenta.bigfile");
    EXPECT_EQ(looked[1], (bin / "velmorquenta.bigfile").string());
    EXPECT_EQ(looked[2], (share / "velmorquenta.bigfile").string());

    touch(share / "velmorquenta.bigfile");
    looked.clear();
    EXPECT_EQ(FindArchiveFrom("", bin.string(), &looked), (share / "velmorquenta.bigfile").string());
    EXPECT_TRUE(looked.empty());
    touch(bin / "velmorquenta.bigfile");
    EXPECT_EQ(FindArchiveFrom("", bin.string(), nullptr), (bin / "velmorquenta.bigfile").string());
    touch("velmorquenta.bigfile");
    EXPECT_EQ(FindArchiveFrom("", bin.string(), nullptr), "velmorquenta.bigfile");
    EXPECT_EQ(FindArchiveFrom("mine.bigfile", bin.string(), nullptr), "mine.bigfile");

    // A bare given name (a second shipped show) is looked for in the same
    // places; a name with a folder is never moved.
    touch(share / "orbit.bigfile");
    EXPECT_EQ(FindArchiveFrom("orbit.bigfile", bin.string(), nullptr), (share / "orbit.bigfile").string());
    EXPECT_EQ(FindArchiveFrom("./orbit.bigfile", bin.string(), nullptr), "./orbit.bigfile");
    touch("orbit.bigfile");
    EXPECT_EQ(FindArchiveFrom("orbit.bigfile", bin.string(), nullptr), "orbit.bigfile");
}

// F12's folder: the current one while writable, else the pictures folder,
// else home.
TEST_F(InTempFolder, ScreenshotsGoWhereTheyCanBeWritten) {
    fs::path home = folder / "home", pictures = home / "Bilder", config = home / ".config";
    fs::create_directories(pictures);
    fs::create_directories(config);
    FILE* dirs = fopen((config / "user-dirs.dirs").c_str(), "w");
    fputs("# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", dirs);
    fclose(dirs);
    EXPECT_EQ(ScreenshotFolder(".", home.c_str(), nullptr, nullptr), ".");
    // A current folder that cannot be written (here: one that is gone).
    const char* gone = "/no/such/folder";
    EXPECT_EQ(ScreenshotFolder(gone, home.c_str(), nullptr, nullptr), pictures.string());
    EXPECT_EQ(ScreenshotFolder(gone, home.c_str(), nullptr, folder.c_str()), folder.string());
    EXPECT_EQ(ScreenshotFolder(gone, home.c_str(), nullptr, "/no/pictures"), home.string());
    fs::remove_all(pictures);
    EXPECT_EQ(ScreenshotFolder(gone, home.c_str(), nullptr, nullptr), home.string());
}

TEST(Program, RecordedFramesAreNumberedWithSixDigits) {
    EXPECT_EQ(RecordedFrameName("out", 0), "out/frame-000000.png");
    EXPECT_EQ(RecordedFrameName("out/", 41), "out/frame-000041.png");
    EXPECT_EQ(RecordedFrameName("x", 1234567), "x/frame-1234567.png");
}

// A fatal error shows in a box over the window, except in a run that records
// its frames: a script drives it, and a box would wait for a click.
TEST(Program, ARecordingRunShowsNoErrorBox) {
    ProgramOptions options;
    EXPECT_TRUE(DisplayOptionsFor(options, false).errorBox);
    options.recordDir = "frames";
    EXPECT_FALSE(DisplayOptionsFor(options, false).errorBox);
}

}  // namespace
