// Pieces of the program frame that run without a window: the music fade-out,
// the archive lookup and the names of recorded frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Base/FrameRecorder.h"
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

TEST(Program, RecordedFramesAreNumberedWithSixDigits) {
    EXPECT_EQ(RecordedFrameName("out", 0), "out/frame-000000.png");
    EXPECT_EQ(RecordedFrameName("out/", 41), "out/frame-000041.png");
    EXPECT_EQ(RecordedFrameName("x", 1234567), "x/frame-1234567.png");
}

}  // namespace
