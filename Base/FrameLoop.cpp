#include "Base/FrameLoop.h"

#include "Base/RunStats.h"
#include "Base/System/controller.h"
#include "Base/System/fx-processor.h"
#include "Base/System/input.h"
#include "Base/System/layer.h"
#include "Base/System/timer.h"

namespace {

// The --press schedule: each entry goes down in the first frame whose script
// time reaches its time and up in the frame after.
class PressSchedule {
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

private:
    enum State { Waiting, Down, Done };
    struct Entry {
        KeyPress press;
        State state;
    };
    std::vector<Entry> entries;
};

}  // namespace

// Every unseen frame has the effects' Draw state steps to make: a caller that
// leaves the frame's drawing out altogether would lose them.
bool RunUpNeedsDraw() { return true; }

// The painting is needed where an effect reads the frame back into its state
// (PlasmaExploder takes the logo apart where the frame beneath is dark) or
// where a later frame may show it (nothing repaints the whole frame first);
// the sequencer answers from the running instances and the event that may
// run next. Otherwise only the state steps run.
void DrawUnseenFrame(uint32_t* pixels, int32_t rowLength) {
    if (gFxProcessor.UnseenFrameNeedsDraw()) gFxProcessor.DrawAll(pixels, rowLength);
    else gFxProcessor.DrawAllUnseen(pixels, rowLength);
}

void FrameLoop::ShowStarts(double time, int64_t index) {
    if (onShowStarts) onShowStarts(time, index);
    // The effects are timed from the first shown frame: the unseen run-up of
    // --start is no part of what the run cost.
    if (settings.stats) gFxProcessor.SetEffectTimer(settings.stats);
}

bool FrameLoop::Run() {
    bool runningUp = settings.start > 0;
    Timer timer;
    timer.Start();
    if (!runningUp) ShowStarts(0.0, 0);
    long double lastFrameEnd = timer.ReadSeconds();

    // A pass that clears keepRunning is still completed: advanced, drawn and
    // handed to the sinks.
    PressSchedule presses(settings.presses);
    int64_t index = 0;  // the frame's index in the whole show
    bool keepRunning = true;
    bool stopped = false;
    while (keepRunning) {
        presses.QueueKeys(timer.GetTime());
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
        gAnimationList.Update((float)time);
        gFxProcessor.AdvanceAll(time);

        PaceFrame(timer, lastFrameEnd);

        uint32_t* pixels = gDisplay.LockFrameBuffer();
        int32_t rowLength = gDisplay.FrameBufferRowLength();
        if (runningUp) DrawUnseenFrame(pixels, rowLength);
        else gFxProcessor.DrawAll(pixels, rowLength);
        gDisplay.UnlockFrameBuffer();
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
            break;
        }
    }
    gFxProcessor.SetEffectTimer(nullptr);
    // The shutdown begins: the running effects go, then the sinks end.
    gFxProcessor.DeleteAllInstances();
    for (FrameSink* sink : sinks) sink->End(stopped, index);
    return stopped;
}
