// A played run of the show, whatever its mode: start-up, the music, the
// script, the frame loop with its sinks, and the shutdown with the music's
// fade-out. Each mode (PlaySession.cpp, HeadlessSession.cpp,
// ExportSession.cpp) states only what is its own, as a RunMode.
#pragma once

#include <cstdint>

#include "Base/CommandLine.h"
#include "Base/FrameLoop.h"
#include "Base/RunClock.h"

class DisplayBackend;
class Sound;

class RunMode {
public:
    virtual ~RunMode() {}
    // Where the run's time comes from (the frame counter, or the system's
    // counter: then the frame counter only during --start's run-up).
    virtual ClockSource TimeSource() = 0;
    // The display's back end and the sound; both owned by the run from here.
    virtual DisplayBackend* CreateDisplay() = 0;
    virtual Sound* CreateSound() = 0;
    // The module's bytes, for a mode that also renders the music itself;
    // false: refused (the run then ends quietly with exit code 0).
    virtual bool TakeModule(const void* /*bytes*/, int32_t /*size*/) { return true; }
    // After the script is loaded, before the first frame: the mode's own
    // sinks and settings. The recorder is already in the loop; the screenshot
    // key and the window come after the mode's sinks.
    virtual void Prepare(FrameLoop& /*loop*/) {}
    // The music is heard from a device: the frames follow what it says is
    // heard (a played run with sound).
    virtual bool HearsMusic() { return false; }
    // The show becomes visible at script time `time`, frame index `index`
    // (the sound has just started playing there).
    virtual void ShowStarts(double /*time*/, int64_t /*index*/) {}
};

// Runs the show in the given mode; returns the exit code: 0, or 128 + the
// signal when SIGINT, SIGTERM or SIGHUP stopped the loop (130, 143, 129). Fatal errors exit with 1.
int PlayShow(const ProgramOptions& options, RunMode& mode);

// The music fade-out after the last frame: the sound's smooth ramp to
// silence, waited for (at most two seconds).
void FadeOutMusic(Sound& sound);
