// The timeline laid out once for every host that draws it (the native
// strip, the studio): a list of items, each with its rectangle in the
// timeline's own units, and the hit test on that list. A host only scales
// the units to its pixels, draws the items it wants and passes clicks back.
//
// Units: x counts frames (the show runs from 0 to frames); y counts lanes:
// the pattern ruler is lane 0, the event marks lane 1, row r lane 2 + r.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Base/PreviewCore.h"

constexpr double kMarksLane = 1;
constexpr double kFirstRowLane = 2;

enum class TimelineItemKind {
    Row,          // a row's band across the show; index: the row
    PatternTick,  // a pattern's start in the ruler; index: its order, text: the order number
    SecondTick,   // a second in the ruler; index: the second, text: "12 s"
    Bar,          // an effect instance's life on its row; index: the bar, line: its start line
    Label,        // a bar's name over the bar's rectangle (hosts clip it); index: the bar
    Mark,         // an event in the marks lane, zero wide; index: the mark, line: its first line
    Playhead,     // the frame on screen, zero wide, over the whole timeline
};

struct TimelineItem {
    TimelineItemKind kind = TimelineItemKind::Row;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string text;
    int32_t index = -1;
    int32_t line = 0;
};

struct TimelineLayout {
    int64_t frames = 0;  // across
    double lanes = 0;    // down: the ruler, the marks and the rows (at least one)
    std::vector<TimelineItem> items;  // in drawing order
};

// Lays the model out; playhead < 0 leaves the playhead out (a host that
// moves it every frame draws its own).
TimelineLayout LayOutTimeline(const TimelineModel& model, int64_t playhead);

// What is under the point x, y (timeline units): the nearest mark within
// slack * 4 in the marks lane, or the bar whose rectangle holds it (a bar at
// least slack * 2 wide, so that a short one can be hit); item -1 when none.
// frame: the frame under x, within the show. slack: the frames one of the
// host's pixels spans.
struct TimelineHit {
    int32_t item = -1;
    int64_t frame = 0;
};
TimelineHit HitTimeline(const TimelineLayout& layout, double x, double y, double slack);
