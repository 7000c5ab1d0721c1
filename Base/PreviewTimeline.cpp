// The preview core's timeline model, built from the show the sequencer has
// just loaded (before any event ran): the untouched timeline of its events
// (ComputeTimeline), the instances their start and end commands make (by the
// sequencer's own rules, LayerPlan), and the music's pattern starts.
#include <algorithm>
#include <cmath>
#include <span>

#include "Base/PreviewCore.h"
#include "Base/System/fx-processor.h"

TimelineModel PreviewCore::BuildTimeline() const {
    TimelineModel model;
    std::vector<TimelineEntry> entries = ComputeTimeline(gFxProcessor);
    model.frames = ShowFrameCount(gFxProcessor);
    for (double start : marks.patternStarts) model.patternFrames.push_back(FrameAtOrAfter(start));

    // The instances as the sequencer starts and ends them; each started one
    // is tagged with its bar's index.
    LayerPlan plan(gFxProcessor);
    for (const TimelineEntry& entry : entries) {
        ScriptEvent* event = gFxProcessor.EventAt(entry.eventIndex);
        model.events.push_back({entry.frame, event->headerLine, event->lastLine, event->line});
        std::vector<ScriptCommand*> commands;
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next()) commands.push_back(c);
        for (ScriptCommand* command : commands) {
            LayerPlan::Instance instance;
            bool started;
            if (!plan.Apply(*command, (int32_t)model.bars.size(), &instance, &started)) continue;
            if (started) {
                TimelineBar bar;
                bar.id = instance.declaration->id;
                bar.name = instance.declaration->name;
                bar.priority = instance.priority;
                bar.startFrame = entry.frame;
                bar.startLine = command->line;
                model.bars.push_back(bar);
            } else if (instance.tag >= 0) {
                model.bars[(size_t)instance.tag].endFrame = entry.frame;
                model.bars[(size_t)instance.tag].endLine = command->line;
            }
        }
    }
    if (model.frames <= 0) {
        // No finish command: the show runs on past its last event.
        int64_t end = entries.empty() ? 0 : entries.back().frame + 1;
        if (!model.patternFrames.empty()) end = std::max(end, model.patternFrames.back() + 1);
        model.frames = end;
    }
    for (const LayerPlan::Instance& running : plan.Instances())
        if (running.tag >= 0) model.bars[(size_t)running.tag].endFrame = model.frames;
    AssignRows(model);

    // A key sits on a row when its time is that row's first visit (what
    // "@ORDER:ROW" names); any other time is off the rows.
    MusicClock* music = gFxProcessor.Music();
    for (const SyncTrack& track : gFxProcessor.Tracks()) {
        TimelineTrack lane;
        lane.track = track;
        for (const TrackKey& key : track.keys) {
            int32_t order = -1, row = -1;
            double start;
            std::string why;
            if (music) {
                music->PositionAt(key.time, &order, &row);
                if (!music->TimeOfPosition(order, row, &start, &why) || start != key.time) order = row = -1;
            }
            lane.keyOrders.push_back(order);
            lane.keyRows.push_back(row);
        }
        model.tracks.push_back(std::move(lane));
    }
    // Where the followed parameters bound a track's values. Ranges that do
    // not meet (two parameters of a track with nothing in common) bound it by
    // the widest instead, so that a dragged key can still reach each.
    std::vector<double> widestLow(model.tracks.size(), HUGE_VAL), widestHigh(model.tracks.size(), -HUGE_VAL);
    for (const TrackFollow& follow : gFxProcessor.Follows()) {
        EffectDeclaration* declaration = gFxProcessor.FindDeclaration(follow.id);
        RegistryEntry* effect = declaration ? gFxProcessor.FindEffect(declaration->name) : nullptr;
        if (!effect || follow.track < 0 || (size_t)follow.track >= model.tracks.size()) continue;
        std::span<const LiveParameter> live = effect->creator->Facts().live;
        if (follow.live < 0 || (size_t)follow.live >= live.size()) continue;
        const LiveParameter& parameter = live[(size_t)follow.live];
        TimelineTrack& lane = model.tracks[(size_t)follow.track];
        lane.low = std::max(lane.low, parameter.low);
        lane.high = std::min(lane.high, parameter.high);
        widestLow[(size_t)follow.track] = std::min(widestLow[(size_t)follow.track], parameter.low);
        widestHigh[(size_t)follow.track] = std::max(widestHigh[(size_t)follow.track], parameter.high);
    }
    for (size_t i = 0; i < model.tracks.size(); i++) {
        if (model.tracks[i].low <= model.tracks[i].high) continue;
        model.tracks[i].low = widestLow[i];
        model.tracks[i].high = widestHigh[i];
    }
    model.music = musicNotes;
    return model;
}

// Rows: each layer priority in ascending order, and within it as many rows
// as it has instances at once, so that no two bars of a row overlap (two
// ScreenClearers on one layer, say). A bar takes the first row of its
// priority that is free by its start frame; one that starts in the frame
// another ends in may follow it on the same row.
void AssignRows(TimelineModel& model) {
    std::vector<int32_t> priorities;
    for (const TimelineBar& bar : model.bars) priorities.push_back(bar.priority);
    std::sort(priorities.begin(), priorities.end());
    priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());

    // Per priority, the end frame of the last bar on each of its rows; each
    // bar's row counts from its priority's first for now.
    std::vector<std::vector<int64_t>> rowEnds(priorities.size());
    std::vector<size_t> group(model.bars.size());
    for (size_t i = 0; i < model.bars.size(); i++) {
        TimelineBar& bar = model.bars[i];
        group[i] = (size_t)(std::lower_bound(priorities.begin(), priorities.end(), bar.priority) - priorities.begin());
        std::vector<int64_t>& ends = rowEnds[group[i]];
        size_t k = 0;
        while (k < ends.size() && ends[k] > bar.startFrame) k++;
        if (k == ends.size()) ends.push_back(0);
        ends[k] = std::max(ends[k], bar.endFrame);
        bar.row = (int32_t)k;
    }
    model.rows.clear();
    std::vector<int32_t> firstRow(priorities.size());
    for (size_t p = 0; p < priorities.size(); p++) {
        firstRow[p] = (int32_t)model.rows.size();
        model.rows.insert(model.rows.end(), rowEnds[p].size(), priorities[p]);
    }
    for (size_t i = 0; i < model.bars.size(); i++) model.bars[i].row += firstRow[group[i]];
}
