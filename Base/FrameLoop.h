// The frame loop: the one place a frame of the show is run, for every host
// (window, headless, record, export, the browser's page, the preview core's
// replays and playback). FrameLoop::Step polls the keys, advances the show,
// paces, draws (or runs the frame unseen) and hands the finished frame to
// each frame sink in turn. --start's unseen run-up, --frames, --stats, the
// heard-music clock and the stop request (Ctrl+C during an export) live here.
// A host only drives it: Run, or Step as often as FramesDue says, with the
// time it reads; the clock is the run's RunClock.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Base/CommandLine.h"
#include "Base/RunClock.h"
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

// Who says when the next frame runs.
enum class Pacing {
    // Step waits for the frame's slot on the run's clock (no wait while the
    // frames are counted): a loop that may block (Run).
    Wait,
    // The host asks FramesDue with the time it reads and runs that many
    // Steps: the browser's display refreshes, the preview's wall clock.
    Host,
};

struct FrameLoopSettings {
    RunClock* clock = nullptr;    // the run's clock (required), not owned
    double start = 0;             // --start: frames before this script time are run up unseen
    int64_t frames = 0;           // --frames: the run ends after this many frames (0: no limit)
    Pacing pacing = Pacing::Wait;
    // The show's last frame ends the run-up: it is drawn and handed on even
    // before `start` (the preview, whose seeks stop at the last frame).
    bool lastFrameShown = false;
    RunStats* stats = nullptr;    // --stats: told each effect's time and each shown frame
    std::vector<KeyPress> presses;  // --press, in command-line order
    // Set (by a signal handler) to stop the loop at the end of the frame.
    const volatile sig_atomic_t* stop = nullptr;
    // A played run with sound: the script time each frame reads follows the
    // music this device says is heard (HeardClock), while the frames stay
    // paced by the system's counter. Null: the counter's time is read as it
    // is (headless, export, --mute). Not owned.
    Sound* heard = nullptr;
    double audioOffset = 0;  // seconds the sound is heard later than the device says
};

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

    // Run in steps, for a host that cannot block (the browser runs one
    // display refresh at a time) or runs the show under its own transport
    // (the preview core): Begin, then Step for each frame until it returns
    // false (that frame is still completed), then End, which returns what
    // Run would.
    void Begin();
    // The one frame step: keys (--press, then the keyboard's poll), the
    // animation list and the sequencer's events and advance to the frame's
    // script time, pacing, the draw (or the unseen draw of a run-up frame),
    // the sinks. While the frames are counted, frame k of the run reads
    // counter frame k (of the count at Begin) and the draw reads k + 1.
    bool Step();
    bool End();
    // A run-up from here to this script time: the frames before it run
    // unseen (the preview's forward seek). Nothing when it is not ahead.
    void RunUpTo(double start);
    int64_t FramesRun() const { return index; }  // the next frame's index
    // The frame the last Step ran was the show's last (the script had
    // finished before it).
    bool LastOfShow() const { return lastOfShow; }
    // The clock that kept the picture on the heard music; null when the run
    // had none.
    const HeardClock* Heard() const { return heardClock.get(); }
    // Pacing::Host: how many frames are due at now (seconds of the clock
    // the host reads), at most `most`; see FramePacer::Due. RestartPacing:
    // the next frame is due a frame after now (the preview after a seek).
    int32_t FramesDue(long double now, int32_t most) { return pacer.Due(now, most); }
    void RestartPacing(long double now) { pacer.Restart(now); }
    // The run's clock as the loop reads it (raw seconds): the time a host
    // that paces on the run's own clock hands to FramesDue.
    long double ClockSeconds() { return timer.ReadSeconds(); }

private:
    void ShowStarts(double time, int64_t index);

    FrameLoopSettings settings;
    std::vector<FrameSink*> sinks;

    // The run's state between steps.
    class PressSchedule;
    std::unique_ptr<PressSchedule> presses;
    Timer timer;
    FramePacer pacer;
    std::unique_ptr<HeardClock> heardClock;
    int64_t firstCount = 0;  // the frame counter at Begin
    int64_t index = 0;  // the next frame's index in the whole show
    bool runningUp = false;
    bool stopped = false;
    bool lastOfShow = false;
};
