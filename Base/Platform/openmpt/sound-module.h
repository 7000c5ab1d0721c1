// Module playback shared by the sound back ends and the video export
// (libopenmpt, Platform only): a module rendered to 44,100 Hz 16-bit stereo
// with the volume and the fade-out ramp applied sample by sample.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Base/System/music-clock.h"
#include "Base/System/sound.h"

struct openmpt_module;

constexpr int32_t kSampleRate = 44100;
// The fade-out lasts a third of a second, the time the original volume steps
// took, as one smooth ramp instead of audible steps.
constexpr int32_t kFadeSamples = kSampleRate / 3;

// A module made from the bytes (libopenmpt copies them), set to loop for
// ever and to render without dither (the same samples on every run), or null
// when libopenmpt refuses them. Free with openmpt_module_destroy.
openmpt_module* CreateModule(const void* bytes, int32_t size);

// Sets how libopenmpt renders the module: stereo separation, interpolation,
// the Amiga resampler.
void ApplySoundSettings(openmpt_module* module, const SoundSettings& settings);

// The fade-out ramp over interleaved stereo frames, with the volume (0..100):
// each frame is scaled by volume / 100 * *fadeLeft / kFadeSamples, and
// *fadeLeft counts down by one per frame, to 0 and no further.
void ApplyFadeRamp(int16_t* samples, int32_t frames, int32_t* fadeLeft, int32_t volume = 100);

// Not thread-safe: the SDL back end calls it with its device locked.
class ModulePlayer {
public:
    ModulePlayer() = default;
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    // Replaces the module, rendered by the settings; false (and no module)
    // when libopenmpt refuses it.
    bool Load(const void* bytes, int32_t size, const SoundSettings& settings = SoundSettings());
    void Unload();
    bool Loaded() const { return module != nullptr; }

    // Plays from the given song position in seconds (0 = the start).
    void Play(double seconds);
    void SetVolume(int32_t volume);  // 0..100
    // Starts the ramp from the current level to silence over kFadeSamples.
    void StartFade();
    // True once a started fade has reached silence, or when nothing plays.
    bool FadeDone() const;

    // Writes frames stereo frames (interleaved left, right) into out: the
    // module scaled by the volume and the ramp, or silence.
    void Render(int16_t* out, int32_t frames);

private:
    openmpt_module* module = nullptr;
    bool playing = false;
    int32_t volume = 100;
    bool fading = false;
    int32_t fadeLeft = 0;  // samples of the ramp still to come
};

// The music clock of one module (libopenmpt's own position-to-time
// computation), on an instance of its own so that asking never moves the
// music that plays. libopenmpt replays the song from its start for every
// position asked (a fraction of a millisecond), so each answer is kept: a
// script asks once per position its events name, the status line once per
// order for where it begins and a few times for the rows around the frame.
class ModuleClock : public MusicClock {
public:
    ModuleClock() = default;
    ~ModuleClock() override;
    ModuleClock(const ModuleClock&) = delete;
    ModuleClock& operator=(const ModuleClock&) = delete;

    // Replaces the module; false (and no module) when libopenmpt refuses it.
    bool Load(const void* bytes, int32_t size);
    void Unload();
    bool Loaded() const { return module != nullptr; }

    bool TimeOfPosition(int32_t order, int32_t row, double* seconds, std::string* why) override;
    void PositionAt(double seconds, int32_t* order, int32_t* row) override;
    // Read once per module (a walk of the song, sound-module.cpp) and kept
    // until Load is given other bytes: a reload of the same module pays nothing.
    const MusicNotes& Notes() override;

private:
    // Where each order begins on its first visit; negative for an order the
    // song never plays (after a jump or an end marker). Filled on first use.
    void ReadOrderStarts();
    // Rows of the pattern at order, 0 for a skip or end marker.
    int32_t RowsAt(int32_t order);
    double RowTime(int32_t order, int32_t row);

    openmpt_module* module = nullptr;
    std::string bytes;  // the module's, for the walk that finds its notes
    bool notesRead = false;
    MusicNotes notes;
    double duration = 0;
    std::vector<double> orderStarts;
    std::map<int64_t, double> rowTimes;  // order << 32 | row: RowTime's answers
};
