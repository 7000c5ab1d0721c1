// The set-up of a played run, shared by every host that plays the show from
// its start (the command line's runs through PlayShow, the browser's
// viewer): the run's clock, chosen before the show loads; the start-up; the
// screenshot key; the music and the script; the frame loop that runs it.
// The host then drives the loop and adds its own sinks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Base/FrameLoop.h"
#include "Base/OpenShow.h"
#include "Base/RunClock.h"

class KeyListener;

class PlayRun {
public:
    // runUp: the run begins with --start's run-up (the show loads on the
    // frame counter); counter: ClockSource::Platform's.
    explicit PlayRun(ClockSource source, bool runUp = false, Clock::Counter counter = nullptr)
        : clock(source, runUp, counter) {}

    // open makes the show (OpenShow); screenshot becomes the first key
    // listener (it passes every key on). The music is loaded and handed to
    // take as well (its bytes are read once), then the script; the loop
    // runs on this run's clock, following the heard music when `heard` (a
    // played run with sound). false when the player (or take) refuses the
    // module: the run ends quietly, and what was set up is released as after
    // a normal run.
    bool Open(const std::function<std::unique_ptr<OpenShow>()>& open, KeyListener* screenshot, FrameLoopSettings settings,
              bool heard, const std::function<bool(const void* bytes, int32_t size)>& take = nullptr);

    RunClock clock;
    std::unique_ptr<OpenShow> show;
    std::unique_ptr<FrameLoop> loop;  // null until Open succeeds
};
