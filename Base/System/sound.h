// Music output: the operations the program needs from a module player. Two
// back ends in Base/Platform/ (made through Base/Platform/backends.h): SDL
// audio with libopenmpt, and a null one for muted and headless runs that opens
// no device but still checks the module.
#pragma once

#include <cstdint>
#include <vector>

class MusicClock;

// How the module is rendered, as tracker players let listeners set it. The
// defaults are the player's own: the sound as it always was.
struct SoundSettings {
    int32_t stereo = 100;        // stereo separation in percent, 0 (mono) to 200
    int32_t interpolation = 8;   // the resampler's taps: 1 (none), 2, 4 or 8
    // The Amiga resampler for Amiga formats (MOD); while on, it takes the
    // place of the interpolation.
    enum class Amiga { Off, Auto, A500, A1200, Unfiltered } amiga = Amiga::Off;
};

class Sound {
public:
    virtual ~Sound() {}
    // Opens the output device; false when it cannot be opened.
    virtual bool Init() = 0;
    // Takes the module bytes (the player keeps its own copy, the caller may
    // free them right after). false when the player refuses the module.
    virtual bool LoadModule(const void* bytes, int32_t size) = 0;
    virtual void Start() = 0;  // output runs (silence until Play)
    // The module plays from the song position in seconds (0: its start), looping.
    virtual void Play(double seconds) = 0;
    virtual void SetVolume(int32_t volume) = 0;  // 0..100, takes effect at once
    // The music fades to silence in a smooth ramp of a third of a second,
    // applied sample by sample; FadeDone tells when it has reached silence
    // (at once when nothing plays or nothing is heard).
    virtual void FadeOut() = 0;
    virtual bool FadeDone() = 0;
    virtual void Free() = 0;   // releases the module and the device
    // Holds the music where it is (silence) or lets it go on from there.
    virtual void Pause(bool) {}
    // The loaded module's own clock (positions to times), or null when no
    // module is loaded. Owned by the sound; valid until the next LoadModule
    // or Free.
    virtual MusicClock* Music() { return nullptr; }
    // The script time of the music being heard now: the position last handed
    // to the device less what still waits in its buffers. Negative when the
    // device cannot tell (no device, nothing played yet). Any thread may be
    // the device's; this is asked from the main thread.
    virtual double HeardSeconds() { return -1; }
    // Seconds from handing music to the device to hearing it, as far as the
    // device tells (its buffer); 0 when unknown.
    virtual double OutputLatency() { return 0; }
    // How the next LoadModule renders the module.
    void SetSettings(const SoundSettings& chosen) { settings = chosen; }

protected:
    SoundSettings settings;
};

// Where the music's patterns and beats begin, in seconds from its start, in
// the order they play: the preview's seek marks (read by the platform's
// module player, Base/Platform/backends.h).
struct MusicMarks {
    int32_t rowsPerBeat = 4;
    std::vector<double> patternStarts;  // one per entry of the order list that plays
    std::vector<double> beats;          // every rowsPerBeat rows, from each pattern's start
};
