// The timeline: the script's events run one after another in time, each due
// a delay after the one before. Also the sequencer's rules (fx-processor.h)
// and the timeline an untouched run follows, worked out from the script alone
// by them: --check prints it and the program takes the show's length from it.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Base/System/fx-processor.h"
#include "Base/System/timer.h"

namespace {

// The stand-by event once the list has run out: due at this absolute time.
constexpr double kEndEventTime = 100000.0;

}  // namespace

double EventDueTime(const ScriptEvent& event, double ranAt) {
    // The stored wait is the script's single-precision value.
    return event.absolute ? event.time - kAbsoluteTimeSlack : ranAt + event.time;
}

int64_t FirstFrameDue(double due, int64_t earliest) {
    int64_t k = (int64_t)(due * kFramesPerSecond) - 1;
    if (k < earliest) k = earliest;
    while (!EventIsDue(due, FrameTime(k))) k++;
    return k;
}

bool FindStarted(FxProcessor& sequencer, const ScriptCommand& command, EffectDeclaration** declaration,
                 RegistryEntry** effect) {
    *declaration = sequencer.FindDeclaration(command.target);
    *effect = *declaration ? sequencer.FindEffect((*declaration)->name) : nullptr;
    return *effect != nullptr;
}

LayerPlan::LayerPlan(FxProcessor& sequencer) : sequencer(sequencer), nextAutomaticId(sequencer.nextAutomaticId) {
    for (EffectInstance* i = sequencer.layers.First(); i; i = sequencer.layers.Next())
        stack.push_back({i->id, i->priority, i->facts, nullptr, -1});
}

bool LayerPlan::Apply(const ScriptCommand& command, int32_t tag, Instance* changed, bool* started) {
    if (command.code == COMMAND_START) {
        EffectDeclaration* declaration;
        RegistryEntry* effect;
        if (!FindStarted(sequencer, command, &declaration, &effect)) return false;
        int32_t priority = InstancePriority(declaration->name, effect->layerType);
        int32_t id = declaration->id != 0 ? declaration->id : nextAutomaticId++;
        auto place = stack.begin();
        while (place != stack.end() && place->priority < priority) ++place;
        *changed = *stack.insert(place, {id, priority, effect->creator->Facts(), declaration, tag});
        *started = true;
        return true;
    }
    if (command.code == COMMAND_END) {
        for (auto instance = stack.begin(); instance != stack.end(); ++instance)
            if (instance->id == command.target) {
                *changed = *instance;
                *started = false;
                stack.erase(instance);
                return true;
            }
    }
    return false;
}

// Each event waits from the frame its predecessor ran in; at most one runs a
// frame.
std::vector<TimelineEntry> ComputeTimeline(FxProcessor& sequencer) {
    std::vector<TimelineEntry> timeline;
    int64_t frame = 0;
    double ranAt = 0;
    for (int32_t i = 0; ScriptEvent* event = sequencer.EventAt(i); i++) {
        if (event->type != EVENTTYPE_TIME) break;
        double due = EventDueTime(*event, ranAt);
        if (!(due < 1e6)) break;  // never comes
        int64_t k = FirstFrameDue(due, frame);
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
            case EVENTTYPE_TIME: due = EventIsDue(currentDue, now); break;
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

// The next event becomes current, due as EventDueTime says from now, the
// frame time at which the previous one ran: after the script was moved on
// early, an "@" event still waits for its time, and the show comes back onto
// the music. After the last event the end event stands by, due at an absolute
// time far beyond any show.
void FxProcessor::MoveToNextEvent(double now) {
    if (current != endEvent) {
        if (ScriptEvent* next = EventAt(currentIndex + 1)) {
            currentIndex++;
            current = next;
            currentDue = EventDueTime(*current, now);
            return;
        }
        if (!endEvent) endEvent = new ScriptEvent;
    }
    endEvent->type = EVENTTYPE_TIME;
    endEvent->time = kEndEventTime;
    current = endEvent;
    currentDue = kEndEventTime;
}

void FxProcessor::RunCommand(ScriptCommand* command) {
    char message[128];
    switch (command->code) {
    case COMMAND_INIT:
        FatalError("COMMAND_INIT noch nicht unterstützt!");

    case COMMAND_START: {
        EffectDeclaration* declaration;
        RegistryEntry* effect;
        if (!FindStarted(*this, *command, &declaration, &effect)) {
            // An unregistered name creates nothing, silently.
            if (declaration) return;
            snprintf(message, sizeof message, "start of id %d skipped: no declaration", command->target);
            DebugMessage(message, scriptName, command->line);
            return;
        }
        CreateInstance(declaration->name, BasePriority(declaration->name), declaration->id);
        return;
    }

    case COMMAND_END: {
        // The first running instance of the id, in layer order.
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
