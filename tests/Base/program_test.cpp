// Pieces of the program frame that run without a window: the music fade-out,
// the archive lookup and the names of recorded frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Base/Platform/sound.h"
#include "Base/Program.h"

namespace fs = std::filesystem;

namespace {

class RecordingSound : public Sound {
public:
    bool Init() override { return true; }
    bool LoadModule(const void*, int32_t) override { return true; }
    void Start() override {}
    void Play() override {}
    void SetVolume(int32_t volume) override {
        volumes.push_back(volume);
        times.push_back(std::chrono::steady_clock::now());
    }
    void Free() override {}
    std::vector<int32_t> volumes;
    std::vector<std::chrono::steady_clock::time_point> times;
};

TEST(Program, MusicFadesOutInTwentyOneStepsToZero) {
    RecordingSound sound;
    FadeOutMusic(sound);
    ASSERT_EQ(sound.volumes.size(), 21u);
    for (size_t i = 0; i < 21; i++) EXPECT_EQ(sound.volumes[i], 100 - 5 * (int32_t)i);
    // A pause of at least 1 ms after every step.
    for (size_t i = 1; i < 21; i++)
        EXPECT_GE(sound.times[i] - sound.times[i - 1], std::chrono::milliseconds(1));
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
