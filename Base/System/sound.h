// Music output: the operations the program needs from a module player. Two
// back ends in Base/Platform/ (made through Base/Platform/backends.h): SDL
// audio with libopenmpt, and a null one for muted and headless runs that opens
// no device but still checks the module.
#pragma once

#include <cstdint>
#include <vector>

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
};

// Where the music's patterns and beats begin, in seconds from its start, in
// the order they play: the preview's seek marks (read by the platform's
// module player, Base/Platform/backends.h).
struct MusicMarks {
    int32_t rowsPerBeat = 4;
    std::vector<double> patternStarts;  // one per entry of the order list that plays
    std::vector<double> beats;          // every rowsPerBeat rows, from each pattern's start
};
