// The clock a run reads, chosen once: the host names its source when it
// starts the run (before the show is loaded, so that every timer the effects
// start reads the same counter), and RunClock sets the counter's mode for the
// run and gives the mode back when the run ends. Hosts never switch the mode
// themselves; the frame loop asks the run's RunClock, and ends --start's
// run-up through it.
#pragma once

#include "Base/System/timer.h"

enum class ClockSource {
    // The frame counter: frame k reads k / 70 s and nothing waits, so two
    // runs are identical (--headless, --export, --check, the preview core,
    // the browser's test hook).
    Frames,
    // The system's counter, 70 frames a second (a window; with sound the
    // frame loop keeps the time on the heard music, FrameLoopSettings::heard).
    System,
    // The platform's counter given to the RunClock: the browser's audio
    // clock, so the show's time is the music's.
    Platform,
};

class RunClock {
public:
    // runUp: the run begins with --start's unseen run-up, which counts frames
    // whatever the source until RunUpEnds. counter: ClockSource::Platform's.
    explicit RunClock(ClockSource source, bool runUp = false, Clock::Counter counter = nullptr);
    ~RunClock();  // the mode as it was before
    RunClock(const RunClock&) = delete;
    RunClock& operator=(const RunClock&) = delete;

    ClockSource Source() const { return source; }
    // The frames are counted now, not timed: the source is the frame
    // counter, or the run-up is on.
    bool CountsFrames() const { return Clock::IsVirtual(); }
    // A run-up begins after the show was loaded (the browser's viewer loads
    // on its own clock): frames are counted until RunUpEnds.
    void RunUpBegins();
    // The run-up is over: the source's own counter from here.
    void RunUpEnds();

private:
    ClockSource source;
    bool wasVirtual;
    Clock::Counter wasCounter;
};
