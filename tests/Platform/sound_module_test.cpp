// The fade-out ramp, on constant samples and on the rendered show music; the
// listener's sound settings; the preview's seek marks (pattern starts and
// beats) read from a module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/Platform/openmpt/sound-module.h"
#include "Base/System/sound.h"

#include <libopenmpt/libopenmpt.h>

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

// An Impulse Tracker module of two empty 32-row patterns (orders 0, 1) at
// speed 6, tempo 125 (a row is 0.12 s), with its row highlight stored: a beat
// of rowsPerBeat rows.
std::string ItModule(uint8_t rowsPerBeat) {
    std::string file(0xC0, '\0');
    file.replace(0, 4, "IMPM");
    file[0x1E] = (char)rowsPerBeat;  // highlight: rows per beat, rows per measure
    file[0x1F] = (char)(rowsPerBeat * 4);
    file[0x20] = 3;  // orders: 0, 1 and the end marker
    file[0x26] = 2;  // patterns
    file[0x28] = 0x14, file[0x29] = 0x02;  // made with IT 2.14
    file[0x2A] = 0x14, file[0x2B] = 0x02;  // and read as IT 2.14
    file[0x2C] = 0x09;                     // stereo, linear slides
    file[0x2E] = 0x04;                     // the highlight is stored
    file[0x30] = (char)128, file[0x31] = 48, file[0x32] = 6, file[0x33] = 125, file[0x34] = (char)128;
    for (int i = 0; i < 64; i++) file[0x40 + i] = 32, file[0x80 + i] = 64;
    file += std::string("\x00\x01\xFF", 3);
    size_t firstPattern = file.size() + 8;
    auto word32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) file += (char)(v >> (8 * i)); };
    word32((uint32_t)firstPattern);
    word32((uint32_t)(firstPattern + 8 + 32));
    for (int p = 0; p < 2; p++) {
        file += std::string("\x20\x00\x20\x00\x00\x00\x00\x00", 8);  // 32 bytes of data, 32 rows
        file += std::string(32, '\0');                                 // every row empty
    }
    return file;
}

// Beats every rowsPerBeat rows from each pattern's start: the module's own
// highlight for an IT file, 4 rows for the show's MOD.
std::string ShowModule() {
    std::ifstream in(LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two seconds of the show's music from 38.4 s (the crash of theme A).
std::vector<int16_t> Render(const SoundSettings& settings) {
    std::string module = ShowModule();
    ModulePlayer player;
    EXPECT_TRUE(player.Load(module.data(), (int32_t)module.size(), settings));
    player.Play(38.4);
    std::vector<int16_t> samples(2 * 2 * kSampleRate);
    player.Render(samples.data(), 2 * kSampleRate);
    return samples;
}

// The defaults are libopenmpt's own: the sound, sample for sample, of the
// module rendered by libopenmpt with no setting but the dither off. The same
// music rendered twice is the same, sample for sample.
TEST(SoundSettings, TheDefaultsAreTheSoundAsItWas) {
    std::string module = ShowModule();
    ASSERT_FALSE(module.empty()) << "build the show_data target";
    openmpt_module* plain = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr,
                                                               nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    openmpt_module_ctl_set_integer(plain, "dither", 0);
    openmpt_module_set_position_seconds(plain, 38.4);
    std::vector<int16_t> before(2 * 2 * kSampleRate);
    size_t done = 0;
    while (done < (size_t)2 * kSampleRate) {
        size_t n = openmpt_module_read_interleaved_stereo(plain, kSampleRate, 2 * kSampleRate - done,
                                                          before.data() + 2 * done);
        ASSERT_GT(n, 0u);
        done += n;
    }
    openmpt_module_destroy(plain);
    EXPECT_TRUE(Render(SoundSettings()) == before);
    EXPECT_TRUE(Render(SoundSettings()) == Render(SoundSettings()));
}

TEST(SoundSettings, EachSettingIsHeard) {
    SoundSettings mono;
    mono.stereo = 0;
    std::vector<int16_t> samples = Render(mono);
    bool sound = false;
    for (size_t i = 0; i < samples.size(); i += 2) {
        ASSERT_EQ(samples[i], samples[i + 1]) << "sample " << i / 2;
        sound = sound || samples[i] != 0;
    }
    EXPECT_TRUE(sound);

    std::vector<int16_t> standard = Render(SoundSettings());
    SoundSettings wide, linear, amiga, amigaLinear;
    wide.stereo = 200;
    linear.interpolation = 2;
    amiga.amiga = SoundSettings::Amiga::A500;
    amigaLinear = amiga;
    amigaLinear.interpolation = 2;
    EXPECT_FALSE(Render(wide) == standard);
    EXPECT_FALSE(Render(linear) == standard);
    EXPECT_FALSE(Render(amiga) == standard);
    // While on, the Amiga resampler takes the interpolation's place.
    EXPECT_TRUE(Render(amigaLinear) == Render(amiga));
}

TEST(MusicMarks, BeatsFollowTheModulesRowsPerBeat) {
    for (uint8_t rows : {3, 4, 8}) {
        SCOPED_TRACE(rows);
        std::string module = ItModule(rows);
        MusicMarks marks;
        ASSERT_TRUE(ReadMusicMarks(module.data(), (int32_t)module.size(), &marks));
        EXPECT_EQ(marks.rowsPerBeat, rows);
        ASSERT_EQ(marks.patternStarts.size(), 2u);
        EXPECT_NEAR(marks.patternStarts[1], 32 * 0.12, 1e-6);
        ASSERT_EQ(marks.beats.size(), 2 * ((32 + rows - 1) / rows));
        EXPECT_NEAR(marks.beats[1], rows * 0.12, 1e-6);
    }

    std::ifstream in(LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod", std::ios::binary);
    std::string show((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(show.empty()) << "build the show_data target";
    MusicMarks marks;
    ASSERT_TRUE(ReadMusicMarks(show.data(), (int32_t)show.size(), &marks));
    EXPECT_EQ(marks.rowsPerBeat, 4);
    ASSERT_GE(marks.beats.size(), 2u);
    EXPECT_LT(marks.beats[1], marks.patternStarts.size() > 1 ? marks.patternStarts[1] : 1e9);
}

}  // namespace
