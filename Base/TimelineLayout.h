// The timeline laid out once for every host that draws it (the native
// strip, the studio): a list of items, each with its rectangle in the
// timeline's own units, and the hit test on that list. A host only scales
// the units to its pixels, draws the items it wants and passes clicks back.
//
// Units: x counts frames (the show runs from 0 to frames; a key or a note
// stands at its exact time, a fraction of a frame); y counts lanes: the
// pattern ruler is lane 0, the event marks lane 1, row r lane 2 + r; under
// the rows each sync track has a lane kTrackLaneHeight high, and under those
// each channel of the music a note lane kNoteLaneHeight high; a lane the
// host folded is a thin row kFoldedLaneHeight high with only its name.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Base/PreviewCore.h"

constexpr double kMarksLane = 1;
constexpr double kFirstRowLane = 2;
constexpr double kTrackLaneHeight = 2;
constexpr double kNoteLaneHeight = 0.75;
constexpr double kFoldedLaneHeight = 0.5;

enum class TimelineItemKind {
    Row,          // a row's band across the show; index: the row
    PatternTick,  // a pattern's start in the ruler; index: its order, text: the order number
    SecondTick,   // a second in the ruler; index: the second, text: "12 s"
    Bar,          // an effect instance's life on its row; index: the bar, line: its start line
    Label,        // a bar's name over the bar's rectangle (hosts clip it); index: the bar
    Mark,         // an event in the marks lane, zero wide; index: the mark, line: its first line
    Playhead,     // the frame on screen, zero wide, over the whole timeline
    TrackLane,    // a sync track's lane; index: the track, text: its name, line: its first line;
                  // folded: a thin row without its curve and keys
    Curve,        // a piece of a number or HITS track's curve: a line from x0, y0 to x1, y1;
                  // owner: the track
    Band,         // a span of a colour track, filled with colour; owner: the track
    Key,          // a key's handle, a point (x0 = x1, y0 = y1: its value's height on the curve,
                  // a colour key's lane's middle); owner: the track, index: the key, line: its line
    NoteLane,     // a channel's note lane; index: the channel (1 = the first), text: "1", "2"...;
                  // folded: a thin row without its notes
    Note,         // a note as the song plays it, zero wide across its lane; index: the note in
                  // the model's music, owner: its channel, colour: its instrument's
};

struct TimelineItem {
    TimelineItemKind kind = TimelineItemKind::Row;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string text;
    int32_t index = -1;
    int32_t line = 0;
    int32_t owner = -1;
    uint32_t colour = 0;  // 0xRRGGBB
    bool folded = false;  // a lane the view folds
};

// What the host shows of the lanes: the ones its author folded. A track is
// named, not numbered, so that its lane stays folded when a track is added
// above it; a channel counts from 1.
struct TimelineView {
    std::set<std::string> foldedTracks;
    std::set<int32_t> foldedChannels;
    bool operator==(const TimelineView& other) const = default;
};

struct TimelineLayout {
    int64_t frames = 0;  // across
    double lanes = 0;    // down: the ruler, the marks, the rows (at least one), the track and note lanes
    double tracksLane = 0, notesLane = 0;  // where the track lanes and the note lanes begin
    std::vector<TimelineItem> items;  // in drawing order
};

// Lays the model out; playhead < 0 leaves the playhead out (a host that
// moves it every frame draws its own).
TimelineLayout LayOutTimeline(const TimelineModel& model, int64_t playhead, const TimelineView& view = {});

// The lanes the layout takes down, without laying it out.
double TimelineLanes(const TimelineModel& model, const TimelineView& view = {});

// The colour an instrument's notes are drawn in (0: the empty column's).
uint32_t InstrumentColour(int32_t instrument);

// What is under the point x, y (timeline units): the nearest mark within
// slack * 4 in the marks lane, the nearest key within slack * 5 in a track's
// lane, the nearest note within slack * 3 in a note lane (else the lane
// itself), or the bar whose rectangle holds it (a bar at least slack * 2
// wide, so that a short one can be hit); item -1 when none. The native strip
// and the studio both ask it.
// frame: the frame under x, within the show. slack: the frames one of the
// host's pixels spans.
struct TimelineHit {
    int32_t item = -1;
    int64_t frame = 0;
};
TimelineHit HitTimeline(const TimelineLayout& layout, double x, double y, double slack);
