// The preview core's timeline model, built from the show the sequencer has
// just loaded (before any event ran): the untouched timeline of its events
// (ComputeTimeline), the instances their start and end commands make, and
// the music's pattern starts.
#include <algorithm>

#include "Base/PreviewCore.h"
#include "Base/System/fx-processor.h"

TimelineModel PreviewCore::BuildTimeline() const {
    TimelineModel model;
    std::vector<TimelineEntry> entries = ComputeTimeline(gFxProcessor);
    model.frames = ShowFrameCount(gFxProcessor);
    for (double start : marks.patternStarts) model.patternFrames.push_back(FrameAtOrAfter(start));

    std::vector<size_t> open;  // bars whose instance runs, in start order
    for (const TimelineEntry& entry : entries) {
        ScriptEvent* event = gFxProcessor.EventAt(entry.eventIndex);
        model.events.push_back({entry.frame, event->headerLine, event->lastLine, event->line});
        std::vector<ScriptCommand*> commands;
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next()) commands.push_back(c);
        for (ScriptCommand* command : commands) {
            if (command->code == COMMAND_START) {
                // As the sequencer starts it: nothing for an undeclared id or
                // an unregistered name.
                EffectDeclaration* declaration = gFxProcessor.FindDeclaration(command->target);
                if (!declaration) continue;
                RegistryEntry* effect = gFxProcessor.FindEffect(declaration->name);
                if (!effect) continue;
                TimelineBar bar;
                bar.id = declaration->id;
                bar.name = declaration->name;
                bar.priority = BasePriority(declaration->name) + LayerBand(effect->layerType);
                bar.startFrame = entry.frame;
                bar.startLine = command->line;
                open.push_back(model.bars.size());
                model.bars.push_back(bar);
            } else if (command->code == COMMAND_END) {
                // The sequencer ends the first running instance of the id.
                for (size_t i = 0; i < open.size(); i++)
                    if (model.bars[open[i]].id == command->target) {
                        model.bars[open[i]].endFrame = entry.frame;
                        model.bars[open[i]].endLine = command->line;
                        open.erase(open.begin() + (ptrdiff_t)i);
                        break;
                    }
            }
        }
    }
    if (model.frames <= 0) {
        // No finish command: the show runs on past its last event.
        int64_t end = entries.empty() ? 0 : entries.back().frame + 1;
        if (!model.patternFrames.empty()) end = std::max(end, model.patternFrames.back() + 1);
        model.frames = end;
    }
    for (size_t i : open) model.bars[i].endFrame = model.frames;
    for (const TimelineBar& bar : model.bars)
        if (std::find(model.rows.begin(), model.rows.end(), bar.priority) == model.rows.end())
            model.rows.push_back(bar.priority);
    std::sort(model.rows.begin(), model.rows.end());
    return model;
}
