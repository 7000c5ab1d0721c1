// Frames nobody sees: the run-up of --start plays the show up to its first
// shown frame, and what it may leave unpainted.
//
// Every effect's state must come out of the run-up exactly as a played run
// leaves it, so each frame still runs AdvanceAll and, in place of Draw, each
// instance's DrawUnseen (the state changes of its Draw, in the same order).
// The painting can be left out only where nobody would ever see it, and the
// frame buffer itself is state: effects paint over, blend into or read back
// what earlier frames left there. A frame's painting is dead when the frame
// after it starts over: a covering instance (EffectFacts::coversFrame)
// repaints the whole frame before anything reads it. Everything else keeps
// the frame buffer exact: a frame whose successor may not start over is
// painted, and so (by the same rule, frame after frame) is everything it
// builds on.
//
// The FlatEngine's renderer fills the scene queued in one frame at the next
// frame's first SetCamera. In a frame whose painting is dead it drops that
// scene instead, and when the next frame will be dead as well (the same
// effects run: no event can run before it) nothing queued now would ever be
// filled, so FlatWorld does not queue it.

#include <vector>

#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/fx-processor.h"
#include "Base/System/layer.h"

void FxProcessor::DrawAllUnseen(uint32_t* pixels, int32_t rowLength) {
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next())
        instance->effect->DrawUnseen(pixels, rowLength);
}

void FxProcessor::DrawUnseenFrame(uint32_t* pixels, int32_t rowLength, double nextUnseenTime) {
    if (UnseenFrameNeedsDraw()) {
        DrawAll(pixels, rowLength);
        return;
    }
    // With no event before it, the next frame runs the same instances with
    // the same event to come, so UnseenFrameNeedsDraw answers there as here.
    // (Triggers come from Advance and from keys, never from a Draw.)
    FlatRenderer* renderer = gDisplay.Renderer();
    if (renderer) {
        renderer->unseenFrame = true;
        renderer->nextFrameDrops = nextUnseenTime >= 0 && QuietUntil(nextUnseenTime);
    }
    DrawAllUnseen(pixels, rowLength);
    if (renderer) renderer->unseenFrame = renderer->nextFrameDrops = false;
}

bool FxProcessor::QuietUntil(double time) {
    if (finished || trigger) return false;
    if (events.IsEmpty() || !current) return true;
    // A margin keeps a frame time computed another way on the safe side.
    return current->type == EVENTTYPE_TIME && !EventIsDue(currentDue, time + 1e-6);
}

bool FxProcessor::UnseenFrameNeedsDraw() {
    // An instance that reads back the frame to change its state (PlasmaExploder)
    // must see exactly what a played frame shows beneath it.
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next())
        if (instance->facts.readsFrame) return true;
    // The next frame runs the instances running now, or, when the current
    // event runs in it (by its time or at once, by a trigger that space may
    // still set), those the event leaves. This frame's painting is dead only
    // when both start over.
    return !NextFrameStartsOver(nullptr) || !NextFrameStartsOver(current);
}

// Whether a frame drawn with the running instances, changed by the commands of
// `event` (none: unchanged) as the sequencer's rules change them (LayerPlan),
// repaints the whole frame before anything reads what earlier frames left:
// the first instance in layer order that covers the frame or reads it back is
// one that covers it.
bool FxProcessor::NextFrameStartsOver(ScriptEvent* event) {
    LayerPlan plan(*this);
    if (event) {
        std::vector<ScriptCommand*> commands;
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next()) commands.push_back(c);
        LayerPlan::Instance changed;
        bool started;
        for (ScriptCommand* command : commands) plan.Apply(*command, -1, &changed, &started);
    }
    for (const LayerPlan::Instance& layer : plan.Instances()) {
        if (layer.facts.coversFrame) return true;
        if (layer.facts.readsFrame) return false;
    }
    return false;
}
