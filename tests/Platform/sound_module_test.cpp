// The fade-out ramp, on constant samples and on the rendered show music.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/Platform/sound-module.h"

namespace {

TEST(FadeRamp, FallsByOneStepASampleToSilence) {
    std::vector<int16_t> samples(2 * (kFadeSamples + 100), 9000);
    int32_t left = kFadeSamples;
    ApplyFadeRamp(samples.data(), kFadeSamples + 100, &left);
    EXPECT_EQ(left, 0);
    for (int32_t i : {0, 1, kFadeSamples / 2, kFadeSamples - 1, kFadeSamples, kFadeSamples + 99}) {
        int64_t expected = i < kFadeSamples ? 9000LL * (kFadeSamples - i) / kFadeSamples : 0;
        EXPECT_EQ(samples[2 * i], expected) << i;
        EXPECT_EQ(samples[2 * i + 1], expected) << i;
    }
    // With the volume at 50 the ramp starts at half.
    std::vector<int16_t> half(2, -8000);
    left = kFadeSamples;
    ApplyFadeRamp(half.data(), 1, &left, 50);
    EXPECT_EQ(half[0], -4000);
}

TEST(FadeRamp, TheMusicFadesWithinAThirdOfASecond) {
    std::ifstream in(LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod", std::ios::binary);
    std::string module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(module.empty()) << "build the show_data target";

    ModulePlayer player;
    ASSERT_TRUE(player.Load(module.data(), (int32_t)module.size()));
    player.Play(45.0);  // in the main theme, where the music is loud
    std::vector<int16_t> before(2 * kSampleRate / 10);
    player.Render(before.data(), kSampleRate / 10);
    int peakBefore = 0;
    for (int16_t s : before) peakBefore = std::max(peakBefore, std::abs((int)s));
    ASSERT_GT(peakBefore, 1000);

    player.StartFade();
    EXPECT_FALSE(player.FadeDone());
    std::vector<int16_t> ramp(2 * kFadeSamples);
    player.Render(ramp.data(), kFadeSamples);
    EXPECT_TRUE(player.FadeDone());
    // The level falls across the ramp: each tenth is quieter than the first.
    auto peakOf = [&](int32_t from, int32_t to) {
        int peak = 0;
        for (int32_t i = 2 * from; i < 2 * to; i++) peak = std::max(peak, std::abs((int)ramp[i]));
        return peak;
    };
    int tenth = kFadeSamples / 10;
    EXPECT_LT(peakOf(9 * tenth, 10 * tenth), peakOf(0, tenth) / 5);

    std::vector<int16_t> after(2 * 1000, 1);
    player.Render(after.data(), 1000);
    for (int16_t s : after) ASSERT_EQ(s, 0);
}

}  // namespace
