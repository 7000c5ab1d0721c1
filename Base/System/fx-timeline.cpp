// The timeline an untouched run follows: which frame each event of the loaded
// script runs in, worked out from the script alone. --check prints it and the
// program takes the show's length from it.
#include <cstdint>
#include <vector>

#include "Base/System/fx-processor.h"
#include "Base/System/timer.h"

namespace {

// The script time frame k reads in a headless run (the virtual clock).
double FrameTime(int64_t frame) { return (double)((long double)frame / (long double)kFramesPerSecond); }

}  // namespace

std::vector<TimelineEntry> ComputeTimeline(FxProcessor& sequencer) {
    std::vector<TimelineEntry> timeline;
    int64_t frame = 0;
    double ranAt = 0;
    for (int32_t i = 0; ScriptEvent* event = sequencer.EventAt(i); i++) {
        if (event->type != EVENTTYPE_TIME) break;
        // The first event waits from the start; each later one from the frame
        // time at which its predecessor ran. The stored wait is the script's
        // single-precision value.
        double due = i == 0 ? event->time : ranAt + event->time;
        if (!(due < 1e6)) break;  // never comes
        int64_t k = (int64_t)(due * kFramesPerSecond) - 1;
        if (k < frame) k = frame;
        while (FrameTime(k) < due) k++;
        timeline.push_back({i, k, FrameTime(k)});
        ranAt = FrameTime(k);
        frame = k + 1;
    }
    return timeline;
}

int64_t ShowFrameCount(FxProcessor& sequencer) {
    for (const TimelineEntry& entry : ComputeTimeline(sequencer)) {
        ScriptEvent* event = sequencer.EventAt(entry.eventIndex);
        bool finish = false;
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next())
            if (c->code == COMMAND_FINISH) finish = true;
        if (finish) return entry.frame + 2;  // the run ends after the next frame
    }
    return 0;
}
