#include "Base/FrameLoop.h"

#include "Base/RunStats.h"
#include "Base/System/controller.h"
#include "Base/System/fx-processor.h"
#include "Base/System/input.h"
#include "Base/System/layer.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"

// The --press schedule: each entry goes down in the first frame whose script
// time reaches its time and up in the frame after.
class FrameLoop::PressSchedule {
public:
    explicit PressSchedule(const std::vector<KeyPress>& presses) {
        for (const KeyPress& press : presses) entries.push_back({press, Waiting});
    }

    // Queues this frame's synthetic key events; frameTime is the script time
    // the frame will read.
    void QueueKeys(double frameTime) {
        for (Entry& entry : entries)
            if (entry.state == Down) {
                gKeyboard.QueueEvent({entry.press.code, false});
                entry.state = Done;
            }
        for (Entry& entry : entries)
            if (entry.state == Waiting && frameTime >= entry.press.time) {
                gKeyboard.QueueEvent({entry.press.code, true});
                entry.state = Down;
            }
    }

    // Whether no key event is queued by the frame at frameTime or before.
    bool QuietUntil(double frameTime) const {
        for (const Entry& entry : entries)
            if (entry.state == Down || (entry.state == Waiting && frameTime + 1e-6 >= entry.press.time)) return false;
        return true;
    }

private:
    enum State { Waiting, Down, Done };
    struct Entry {
        KeyPress press;
        State state;
    };
    std::vector<Entry> entries;
};

namespace {

// A frame nobody sees runs as a frame of --start's run-up does: the effects'
// state steps, painted only where a later frame can show it.
enum class FrameView { Seen, Unseen };

// The frame is painted into the frame buffer, which is returned
// (*rowLength pixels a row); the pixels stay as drawn until the next frame
// draws. nextUnseenTime: for an unseen frame, the next frame's script time
// when that one is unseen and keyless as well, else negative.
uint32_t* DrawShowFrame(FrameView view, double nextUnseenTime, int32_t* rowLength) {
    uint32_t* pixels = gDisplay.LockFrameBuffer();
    *rowLength = gDisplay.FrameBufferRowLength();
    if (view == FrameView::Seen) gFxProcessor.DrawAll(pixels, *rowLength);
    else gFxProcessor.DrawUnseenFrame(pixels, *rowLength, nextUnseenTime);
    gDisplay.UnlockFrameBuffer();
    return pixels;
}

}  // namespace

void FrameLoop::ShowStarts(double time, int64_t index) {
    if (onShowStarts) onShowStarts(time, index);
    // The sound has just started: from here the frames follow what is heard.
    if (settings.heard)
        heardClock = std::make_unique<HeardClock>(settings.heard->OutputLatency() + settings.audioOffset);
    // The effects are timed from the first shown frame: the unseen run-up of
    // --start is no part of what the run cost.
    if (settings.stats) gFxProcessor.SetEffectTimer(settings.stats);
}

FrameLoop::FrameLoop(const FrameLoopSettings& settings) : settings(settings) {}
FrameLoop::~FrameLoop() {}

bool FrameLoop::Run() {
    Begin();
    while (Step()) {
    }
    return End();
}

void FrameLoop::Begin() {
    heardClock.reset();
    presses = std::make_unique<PressSchedule>(settings.presses);
    runningUp = settings.start > 0;
    if (runningUp) settings.clock->RunUpBegins();
    firstCount = Clock::VirtualFrames();
    timer.Start();
    if (!runningUp) ShowStarts(0.0, 0);
    pacer.Restart(timer.ReadSeconds());
    index = 0;
    stopped = false;
    lastOfShow = false;
}

void FrameLoop::RunUpTo(double start) {
    settings.start = start;
    // The counter stands at the next frame now.
    runningUp = timer.GetTime() < start;
    if (runningUp) settings.clock->RunUpBegins();
}

// One pass; a pass that ends the run is still completed: advanced, drawn and
// handed to the sinks.
bool FrameLoop::Step() {
    RunClock& clock = *settings.clock;
    if (clock.CountsFrames()) Clock::SetVirtualFrames(firstCount + index);
    bool keepRunning = true;
    presses->QueueKeys(timer.GetTime());
    if (gKeyboard.Poll() == -1) keepRunning = false;
    lastOfShow = gFxProcessor.IsFinished();
    if (lastOfShow) keepRunning = false;

    double time = timer.GetTime();
    if (runningUp && (!(time < settings.start) || (lastOfShow && settings.lastFrameShown))) {
        runningUp = false;
        if (clock.Source() != ClockSource::Frames) {
            // From here the source's clock runs on from this frame's time.
            clock.RunUpEnds();
            timer.StartAt(time);
            pacer.Restart(timer.ReadSeconds());
        }
        ShowStarts(time, index);
    }
    if (heardClock && !runningUp) {
        double heard = settings.heard->HeardSeconds();
        time = heardClock->Next(time, heard < 0 ? -1.0 : heard - settings.audioOffset);
    }
    gAnimationList.Update((float)time);
    gFxProcessor.AdvanceAll(time);

    // Pacing: counted frames take the counter a frame on; a host that paces
    // ran this frame because it was due, and its slot ends a frame after the
    // last one's; else the loop waits for the slot.
    if (clock.CountsFrames()) Clock::SetVirtualFrames(firstCount + index + 1);
    if (settings.pacing == Pacing::Host) pacer.Ran();
    else if (!clock.CountsFrames()) pacer.Wait(timer);

    // The next frame is unseen as well while it falls before --start; keys
    // reach a headless run only from --press, a window's at any time.
    double next = time + kFrameSeconds;
    bool quiet = runningUp && clock.Source() == ClockSource::Frames && next + 1e-6 < settings.start &&
                 presses->QuietUntil(next);
    int32_t rowLength;
    uint32_t* pixels = DrawShowFrame(runningUp ? FrameView::Unseen : FrameView::Seen, quiet ? next : -1.0, &rowLength);
    // A frame of the run-up is not shown. The sinks read the frame buffer
    // after the unlock, which only ends the drawing: the pixels stay where
    // they are until the next frame draws.
    if (!runningUp) {
        for (FrameSink* sink : sinks) sink->TakeFrame(pixels, rowLength, index);
        if (settings.stats) settings.stats->FramePresented();
    }

    index++;
    if (settings.frames > 0 && index >= settings.frames) keepRunning = false;
    if (settings.stop && *settings.stop) {
        stopped = true;
        return false;
    }
    return keepRunning;
}

bool FrameLoop::End() {
    gFxProcessor.SetEffectTimer(nullptr);
    // The shutdown begins: the running effects go, then the sinks end.
    gFxProcessor.DeleteAllInstances();
    for (FrameSink* sink : sinks) sink->End(stopped, index);
    return stopped;
}
