// The timeline: the script's events run one after another in time, each due
// a delay after the one before. Also the timeline an untouched run follows,
// worked out from the script alone: --check prints it and the program takes
// the show's length from it.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Base/System/fx-processor.h"
#include "Base/System/timer.h"

namespace {

// The stand-by event once the list has run out: due at this absolute time.
constexpr double kEndEventTime = 100000.0;

}  // namespace

std::vector<TimelineEntry> ComputeTimeline(FxProcessor& sequencer) {
    std::vector<TimelineEntry> timeline;
    int64_t frame = 0;
    double ranAt = 0;
    for (int32_t i = 0; ScriptEvent* event = sequencer.EventAt(i); i++) {
        if (event->type != EVENTTYPE_TIME) break;
        // The first event waits from the start; each later one from the frame
        // time at which its predecessor ran. The stored wait is the script's
        // single-precision value. An "@" time is due where it says.
        double due = event->absolute ? event->time - kAbsoluteTimeSlack : i == 0 ? event->time : ranAt + event->time;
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

// Runs the current event if it is due: its time has come, or the next event
// was triggered. At most one event runs per frame.
void FxProcessor::RunDueEvent(double now) {
    if (!events.IsEmpty() && current) {
        bool due = false;
        if (trigger) {
            trigger = false;
            due = true;
        } else {
            switch (current->type) {
            case EVENTTYPE_TIME:
                due = !(now < current->time - (current->absolute ? kAbsoluteTimeSlack : 0.0));
                break;
            case EVENTTYPE_FRAME: FatalError("EVENTTYPE_FRAME todo...");
            case EVENTTYPE_KEY: FatalError("EVENTTYPE_KEY todo...");
            case EVENTTYPE_MUSIC: FatalError("EVENTTYPE_MUSIC todo...");
            }
        }
        if (due) {
            RunEvent(current);
            MoveToNextEvent(now);
        }
    }
}

void FxProcessor::RunEvent(ScriptEvent* event) {
    for (ScriptCommand* command = event->commands.First(); command; command = event->commands.Next())
        RunCommand(command);
}

// The next event becomes current; its delay counts from now, the frame time at
// which the previous one ran (so lateness accumulates), unless it has an "@"
// time, which stands as written: after the script was moved on early, such an
// event still waits for its time, and the show comes back onto the music.
// After the last event the end event stands by, due at an absolute time far
// beyond any show.
void FxProcessor::MoveToNextEvent(double now) {
    if (current != endEvent) {
        if (ScriptEvent* next = EventAt(currentIndex + 1)) {
            currentIndex++;
            current = next;
            if (!current->absolute) current->time += now;
            return;
        }
        if (!endEvent) endEvent = new ScriptEvent;
    }
    endEvent->type = EVENTTYPE_TIME;
    endEvent->time = kEndEventTime;
    current = endEvent;
}

void FxProcessor::RunCommand(ScriptCommand* command) {
    char message[128];
    switch (command->code) {
    case COMMAND_INIT:
        FatalError("COMMAND_INIT noch nicht unterstützt!");

    case COMMAND_START: {
        EffectDeclaration* found = FindDeclaration(command->target);
        if (!found) {
            snprintf(message, sizeof message, "start of id %d skipped: no declaration", command->target);
            DebugMessage(message, scriptName, command->line);
            return;
        }
        // An unregistered name creates nothing, silently.
        CreateInstance(found->name, BasePriority(found->name), found->id);
        return;
    }

    case COMMAND_END: {
        EffectInstance* found = FindInstance(command->target);
        if (!found) return;  // not running: nothing to end
        // The effect gets no further calls, but lives until the teardown.
        layers.Remove(found);
        deferred.Append(found->effect);
        delete found;
        return;
    }

    case COMMAND_ENDANDDELETE:
        FatalError("COMMAND_ENDANDDELETE noch nicht unterstützt!");

    case COMMAND_SETPARAMETERS: {
        EffectInstance* found = FindInstance(command->target);
        if (!found) {
            snprintf(message, sizeof message, "parameters for id %d skipped: not running", command->target);
            DebugMessage(message, scriptName, command->line);
            return;
        }
        found->effect->SetParameters(command->text);
        return;
    }

    case COMMAND_FINISH:
        finished = true;
        return;

    default:
        return;  // unknown codes, negative ones included, are ignored
    }
}
