// The frame loop of a run from the start (window, headless, record, export,
// the browser's page): poll the keys, advance the show, pace, draw, and hand
// the finished frame to each frame sink in turn. --start's unseen run-up,
// --frames, --stats, the heard-music clock and the stop request (Ctrl+C during
// an export) live here. The preview's replays (PreviewCore) run the same
// per-frame halves, AdvanceShow and DrawShowFrame, under their own transport.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Base/CommandLine.h"
#include "Base/System/heard-clock.h"
#include "Base/System/timer.h"

class RunStats;
class Sound;

// Takes each frame the viewer sees: the window, the PNG recorder, the video
// encoder, the screenshot key. Frames of the --start run-up are not handed on.
class FrameSink {
public:
    virtual ~FrameSink() {}
    // pixels: the frame buffer (rowLength pixels per row), valid during the
    // call; index: the frame's index in the whole show, run-up included.
    virtual void TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) = 0;
    // After the loop. interrupted: it stopped on the stop request; frames:
    // how many frames it ran, run-up included.
    virtual void End(bool /*interrupted*/, int64_t /*frames*/) {}
};

struct FrameLoopSettings {
    double start = 0;             // --start: frames before this script time are run up unseen
    int64_t frames = 0;           // --frames: the run ends after this many frames (0: no limit)
    bool virtualClock = false;    // the frame counter is the clock for the whole run
    RunStats* stats = nullptr;    // --stats: told each effect's time and each shown frame
    std::vector<KeyPress> presses;  // --press, in command-line order
    // Set (by a signal handler) to stop the loop at the end of the frame.
    const volatile sig_atomic_t* stop = nullptr;
    // The caller paces the frames (FramesDue) and the loop never waits: the
    // browser, whose display refreshes call it.
    bool callerPaces = false;
    // A played run with sound: the script time each frame reads follows the
    // music this device says is heard (HeardClock), while the frames stay
    // paced by the system's counter. Null: the counter's time is read as it
    // is (headless, export, --mute). Not owned.
    Sound* heard = nullptr;
    double audioOffset = 0;  // seconds the sound is heard later than the device says
};

// The two halves of a frame's show work, shared by the frame loop and the
// preview core's replay, so both run a frame the same way: the animations
// and the effects advance to the script time, then the frame is painted.
void AdvanceShow(double time);
// seen: DrawAll; else the frame nobody sees (DrawUnseenFrame, with the next
// frame's time when that one is unseen and keyless as well, else negative).
// Returns the frame buffer (*rowLength pixels a row); the pixels stay as
// drawn until the next frame draws.
uint32_t* DrawShowFrame(bool seen, double nextUnseenTime, int32_t* rowLength);

class FrameLoop {
public:
    explicit FrameLoop(const FrameLoopSettings& settings);
    ~FrameLoop();

    // Sinks take the frames in the order they were added; not owned.
    void AddSink(FrameSink* sink) { sinks.push_back(sink); }
    FrameLoopSettings& Settings() { return settings; }  // may change until Run

    // Called once, when the show becomes visible: before the first frame, or
    // with --start in the first frame at or after it. time: the script time
    // it starts at (the music starts there); index: that frame's index.
    std::function<void(double time, int64_t index)> onShowStarts;

    // Runs until escape is let go, the window is closed, the script has
    // finished, --frames is reached or the stop request is set; the frame
    // that saw it is still completed (unless stopped). Then every sink's End.
    // Returns true when the stop request ended it.
    bool Run();

    // Run in steps, for a caller that cannot block (the browser runs one
    // display refresh at a time): Begin, then Step for each frame until it
    // returns false (that frame is still completed), then End, which returns
    // what Run would.
    void Begin();
    bool Step();
    bool End();
    // The clock that kept the picture on the heard music; null when the run
    // had none.
    const HeardClock* Heard() const { return heardClock.get(); }
    // callerPaces: how many frames the clock says are due now, at most `most`.
    // When more are due (the caller was held up, e.g. a hidden page), the
    // show's time jumps and only `most` are run.
    int32_t FramesDue(int32_t most);

private:
    void ShowStarts(double time, int64_t index);

    FrameLoopSettings settings;
    std::vector<FrameSink*> sinks;

    // The run's state between steps.
    class PressSchedule;
    std::unique_ptr<PressSchedule> presses;
    Timer timer;
    std::unique_ptr<HeardClock> heardClock;
    long double lastFrameEnd = 0;
    int64_t index = 0;  // the next frame's index in the whole show
    bool runningUp = false;
    bool stopped = false;
};
