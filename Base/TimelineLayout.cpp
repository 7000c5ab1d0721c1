#include "Base/TimelineLayout.h"

#include <algorithm>
#include <cmath>

#include "Base/System/timer.h"

TimelineLayout LayOutTimeline(const TimelineModel& model, int64_t playhead) {
    TimelineLayout layout;
    layout.frames = model.frames;
    layout.lanes = kFirstRowLane + (double)std::max<size_t>(1, model.rows.size());
    double end = (double)model.frames;
    auto add = [&](TimelineItemKind kind, double x0, double y0, double x1, double y1, std::string text, int32_t index,
                   int32_t line) { layout.items.push_back({kind, x0, y0, x1, y1, std::move(text), index, line}); };

    for (size_t row = 0; row < model.rows.size(); row++)
        add(TimelineItemKind::Row, 0, kFirstRowLane + (double)row, end, kFirstRowLane + (double)row + 1, "",
            (int32_t)row, 0);
    for (size_t order = 0; order < model.patternFrames.size(); order++) {
        double x = (double)model.patternFrames[order];
        add(TimelineItemKind::PatternTick, x, 0, x, 1, std::to_string(order), (int32_t)order, 0);
    }
    for (int64_t s = 0; s * kFramesPerSecond <= model.frames; s++) {
        double x = (double)(s * kFramesPerSecond);
        add(TimelineItemKind::SecondTick, x, 0, x, 1, std::to_string(s) + " s", (int32_t)s, 0);
    }
    for (size_t i = 0; i < model.bars.size(); i++) {
        const TimelineBar& bar = model.bars[i];
        double y = kFirstRowLane + bar.row;
        add(TimelineItemKind::Bar, (double)bar.startFrame, y, (double)bar.endFrame, y + 1, "", (int32_t)i,
            bar.startLine);
        add(TimelineItemKind::Label, (double)bar.startFrame, y, (double)bar.endFrame, y + 1, bar.name, (int32_t)i,
            bar.startLine);
    }
    for (size_t i = 0; i < model.events.size(); i++) {
        const TimelineMark& mark = model.events[i];
        add(TimelineItemKind::Mark, (double)mark.frame, kMarksLane, (double)mark.frame, kMarksLane + 1, "", (int32_t)i,
            mark.firstLine);
    }
    if (playhead >= 0) add(TimelineItemKind::Playhead, (double)playhead, 0, (double)playhead, layout.lanes, "", -1, 0);
    return layout;
}

TimelineHit HitTimeline(const TimelineLayout& layout, double x, double y, double slack) {
    TimelineHit hit;
    hit.frame = std::clamp<int64_t>(std::llround(x), 0, std::max<int64_t>(0, layout.frames - 1));
    double nearest = slack * 4;
    for (size_t i = 0; i < layout.items.size(); i++) {
        const TimelineItem& item = layout.items[i];
        if (y < item.y0 || y >= item.y1) continue;
        if (item.kind == TimelineItemKind::Mark) {
            // The nearest mark wins, the first of two as near.
            double distance = std::fabs(item.x0 - x);
            if (distance <= nearest && (hit.item < 0 || distance < nearest)) {
                hit.item = (int32_t)i;
                nearest = distance;
            }
        } else if (item.kind == TimelineItemKind::Bar) {
            if (x >= item.x0 && x <= std::max(item.x1, item.x0 + slack * 2)) {
                hit.item = (int32_t)i;
                return hit;
            }
        }
    }
    return hit;
}
