// The native preview's timeline strip (T): the preview core's timeline model
// drawn over the bottom of the picture. A pattern ruler with the order
// numbers and second ticks on top, then the rows the model laid out
// (AssignRows: by layer priority, instances that overlap on rows of their
// own) with each effect instance as a bar labelled with its name (as far as
// it fits), the event marks, under the rows each sync track's lane (its
// curve or colour band with a mark at each key, a HITS track's pulses) and
// each music channel's note lane (a tick per note in its instrument's
// colour), and the playhead: the items LayOutTimeline lays out, scaled to
// the strip's pixels. Pure drawing into a pixel buffer; the
// host draws it on the window's picture only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Base/PreviewCore.h"

// How the strip writes text: the height of a line, the width a text takes,
// and the drawing of a text with its top left at x, y (unset: no text).
struct StripText {
    int32_t lineHeight = 8;
    std::function<int32_t(const std::string&)> measure;
    std::function<void(int32_t x, int32_t y, const std::string& text)> draw;
};

// Where the strip lies in a picture of width x height.
struct StripLayout {
    int32_t top = 0;          // its first row in the picture
    int32_t rulerHeight = 0;  // the ruler's rows, from top
    int32_t rowHeight = 0;    // each row's height, the rows from top + rulerHeight
    int32_t height = 0;       // the strip's rows in all
};
StripLayout LayOutStrip(const TimelineModel& model, int32_t width, int32_t height, const StripText& text);

// The column a frame is drawn in, and the first frame drawn in a column.
int32_t StripColumn(const TimelineModel& model, int32_t width, int64_t frame);
int64_t StripFrameAt(const TimelineModel& model, int32_t width, int32_t x);

// Draws the strip into pixels (width x height, rowLength pixels a row) with
// the playhead at frame.
void DrawTimelineStrip(uint32_t* pixels, int32_t width, int32_t height, int32_t rowLength, const TimelineModel& model,
                       int64_t frame, const StripText& text);

// The frame a click at picture position x, y seeks to (HitTimeline's); -1
// when it is not on the strip.
int64_t StripClickFrame(const TimelineModel& model, int32_t width, int32_t height, const StripText& text, int32_t x,
                        int32_t y);
