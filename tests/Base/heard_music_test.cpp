// A played run keeps its picture on the music as it is heard: with a sound
// device of known latency, each frame's effects are handed the script time of
// the music heard while that frame is shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Base/FrameLoop.h"
#include "Base/Platform/backends.h"
#include "Base/ShowStartup.h"
#include "Base/System/effect.h"
#include "Base/System/fx-processor.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"

namespace fs = std::filesystem;

namespace {

std::vector<double> gAdvanced;  // the time each frame's Advance was handed

class TimeProbe : public Effect {
public:
    TimeProbe(int32_t left, int32_t top, int32_t right, int32_t bottom) : Effect(left, top, right, bottom) {}
    void Draw(uint32_t*, int32_t) override {}
    void Advance(double time) override { gAdvanced.push_back(time); }
};
EffectCreatorOf<TimeProbe> gTimeProbe("HeardTimeProbe", 2);  // registers itself

// Heard: the music started at the counter's time 0 and reaches the ears
// `latency` later, which the device reports.
class LateSound : public Sound {
public:
    explicit LateSound(double latency) : latency(latency) {}
    bool Init() override { return true; }
    bool LoadModule(const void*, int32_t) override { return true; }
    void Start() override {}
    void Play(double) override {}
    void SetVolume(int32_t) override {}
    void FadeOut() override {}
    bool FadeDone() override { return true; }
    void Free() override {}
    double HeardSeconds() override {
        double at = FrameTime(Clock::VirtualFrames()) - latency;
        return at < 0 ? -1 : at;
    }
    double OutputLatency() override { return latency; }

private:
    double latency;
};

TEST(HeardMusic, EachFrameReadsTheTimeOfTheMusicHeardThen) {
    fs::path folder = fs::temp_directory_path() / ("lumora-heard-" + std::to_string(getpid()));
    fs::create_directories(folder);
    Clock::UseVirtual();
    DisplayOptions options;
    options.headless = true;
    {
        ShowStartup startup("", {folder.string()}, true, options, CreateHeadlessDisplay());
        gFxProcessor.CreateInstance("HeardTimeProbe", 50, 1);

        // 50 ms: the first 3.5 frames are shown before anything is heard.
        LateSound sound(0.05);
        RunClock clock(ClockSource::Frames);
        FrameLoopSettings settings;
        settings.clock = &clock;
        settings.frames = 140;
        settings.heard = &sound;
        FrameLoop loop(settings);
        gAdvanced.clear();
        Clock::SetVirtualFrames(0);
        loop.Run();
        ASSERT_EQ(gAdvanced.size(), 140u);
        for (int64_t k = 0; k < 140; k++)
            EXPECT_NEAR(gAdvanced[(size_t)k], std::max(0.0, FrameTime(k) - 0.05), 1e-9) << "frame " << k;
        ASSERT_NE(loop.Heard(), nullptr);
        EXPECT_DOUBLE_EQ(loop.Heard()->Latency(), 0.05);

        // The viewer's correction holds the picture back further.
        settings.audioOffset = 0.02;
        FrameLoop corrected(settings);
        Clock::SetVirtualFrames(0);
        gFxProcessor.CreateInstance("HeardTimeProbe", 50, 2);
        gAdvanced.clear();
        corrected.Run();
        ASSERT_EQ(gAdvanced.size(), 140u);
        for (int64_t k = 0; k < 140; k++)
            EXPECT_NEAR(gAdvanced[(size_t)k], std::max(0.0, FrameTime(k) - 0.07), 1e-9) << "frame " << k;
    }
    fs::remove_all(folder);
}

}  // namespace
