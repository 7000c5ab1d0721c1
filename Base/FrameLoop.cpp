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

void AdvanceShow(double time) {
    gAnimationList.Update((float)time);
    gFxProcessor.AdvanceAll(time);
}

uint32_t* DrawShowFrame(bool seen, double nextUnseenTime, int32_t* rowLength) {
    uint32_t* pixels = gDisplay.LockFrameBuffer();
    *rowLength = gDisplay.FrameBufferRowLength();
    if (seen) gFxProcessor.DrawAll(pixels, *rowLength);
    else gFxProcessor.DrawUnseenFrame(pixels, *rowLength, nextUnseenTime);
    gDisplay.UnlockFrameBuffer();
    return pixels;
}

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
    timer.Start();
    if (!runningUp) ShowStarts(0.0, 0);
    lastFrameEnd = timer.ReadSeconds();
    index = 0;
    stopped = false;
}

int32_t FrameLoop::FramesDue(int32_t most) {
    if (Clock::IsVirtual()) return most;
    long double behind = timer.ReadSeconds() - lastFrameEnd;
    // A NaN reading runs nothing.
    if (!(behind >= (long double)kFrameSeconds)) return 0;
    long double due = behind / (long double)kFrameSeconds;
    if (due <= most) return (int32_t)due;
    lastFrameEnd += (due - most) * (long double)kFrameSeconds;
    return most;
}

// One pass; a pass that ends the run is still completed: advanced, drawn and
// handed to the sinks.
bool FrameLoop::Step() {
    bool keepRunning = true;
    presses->QueueKeys(timer.GetTime());
    if (gKeyboard.Poll() == -1) keepRunning = false;
    if (gFxProcessor.IsFinished()) keepRunning = false;

    double time = timer.GetTime();
    if (runningUp && !(time < settings.start)) {
        runningUp = false;
        if (!settings.virtualClock) {
            // From here the real clock runs on from this frame's time.
            Clock::UseReal();
            timer.StartAt(time);
            lastFrameEnd = timer.ReadSeconds();
        }
        ShowStarts(time, index);
    }
    if (heardClock && !runningUp) {
        double heard = settings.heard->HeardSeconds();
        time = heardClock->Next(time, heard < 0 ? -1.0 : heard - settings.audioOffset);
    }
    AdvanceShow(time);

    // A caller that paces has run this frame because it was due: its slot
    // ends a frame after the last one's.
    if (settings.callerPaces && !Clock::IsVirtual()) lastFrameEnd += (long double)kFrameSeconds;
    else PaceFrame(timer, lastFrameEnd);

    // The next frame is unseen as well while it falls before --start; keys
    // reach a headless run only from --press, a window's at any time.
    double next = time + kFrameSeconds;
    bool quiet = runningUp && settings.virtualClock && Clock::IsVirtual() && next + 1e-6 < settings.start &&
                 presses->QuietUntil(next);
    int32_t rowLength;
    uint32_t* pixels = DrawShowFrame(!runningUp, quiet ? next : -1.0, &rowLength);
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
