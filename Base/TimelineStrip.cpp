#include "Base/TimelineStrip.h"

#include <algorithm>
#include <cmath>

#include "Base/System/timer.h"
#include "Base/TimelineLayout.h"

namespace {

constexpr uint32_t kBackground = 0x181818;
constexpr uint32_t kRuler = 0x303030;
constexpr uint32_t kPatternTick = 0xA0A0A0;
constexpr uint32_t kSecondTick = 0x707070;
constexpr uint32_t kMark = 0xFFC000;
constexpr uint32_t kPlayhead = 0xFFFFFF;
constexpr uint32_t kTrackLane = 0x20242A;
constexpr uint32_t kCurve = 0x61AFEF;
constexpr uint32_t kKey = 0xFFFFFF;
constexpr uint32_t kNoteLanes[] = {0x14161A, 0x1A1D22};
// Bar colours, picked by the instance id so a bar keeps its colour.
constexpr uint32_t kBarColours[] = {0x2E6FB0, 0x3E8E41, 0x9C4DB0, 0xB0662E, 0x2E9C9C, 0xA8A032, 0xB03E5A};

// Fills a rectangle, clipped to the picture.
void Fill(uint32_t* pixels, int32_t width, int32_t height, int32_t rowLength, int32_t x0, int32_t y0, int32_t x1,
          int32_t y1, uint32_t colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    for (int32_t y = y0; y < y1; y++) {
        uint32_t* row = pixels + (int64_t)y * rowLength;
        for (int32_t x = x0; x < x1; x++) row[x] = colour;
    }
}

// A line from x0, y0 to x1, y1, both ends drawn, clipped to the picture.
void Line(uint32_t* pixels, int32_t width, int32_t height, int32_t rowLength, int32_t x0, int32_t y0, int32_t x1,
          int32_t y1, uint32_t colour) {
    int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int32_t i = 0; i <= steps; i++) {
        int32_t x = steps ? x0 + (int32_t)std::lround((double)(x1 - x0) * i / steps) : x0;
        int32_t y = steps ? y0 + (int32_t)std::lround((double)(y1 - y0) * i / steps) : y0;
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[(int64_t)y * rowLength + x] = colour;
    }
}

// The longest start of text that fits width, "" when not even one character does.
std::string Fitting(const std::string& text, int32_t width, const StripText& strip) {
    std::string cut = text;
    while (!cut.empty() && strip.measure(cut) > width) cut.pop_back();
    return cut;
}

}  // namespace

StripLayout LayOutStrip(const TimelineModel& model, int32_t, int32_t height, const StripText& text) {
    StripLayout layout;
    layout.rulerHeight = text.lineHeight + 3;  // the order numbers over the ticks
    // The rows and the lanes under them, in rows.
    double rows = TimelineLanes(model) - kFirstRowLane;
    // A row holds a label; with many rows they shrink, the strip
    // taking at most half the picture.
    int32_t room = height / 2 - layout.rulerHeight;
    layout.rowHeight = std::clamp((int32_t)(room / rows), 2, text.lineHeight + 1);
    layout.height = std::min(height, layout.rulerHeight + (int32_t)std::ceil(layout.rowHeight * rows));
    layout.top = height - layout.height;
    return layout;
}

int32_t StripColumn(const TimelineModel& model, int32_t width, int64_t frame) {
    if (model.frames <= 0) return 0;
    return (int32_t)(std::clamp<int64_t>(frame, 0, model.frames) * width / model.frames);
}

int64_t StripFrameAt(const TimelineModel& model, int32_t width, int32_t x) {
    if (model.frames <= 0 || width <= 0) return 0;
    x = std::clamp(x, 0, width - 1);
    // The smallest frame whose column is x or further right.
    int64_t frame = ((int64_t)x * model.frames + width - 1) / width;
    return std::min(frame, model.frames - 1);
}

namespace {

// The strip's row for a lane position: the ruler's rows for lane 0, the
// marks lane folded onto the line between the ruler and the rows (the marks
// are ticks across it), then the rows.
int32_t StripY(const StripLayout& layout, double lane) {
    int32_t rowsTop = layout.top + layout.rulerHeight;
    if (lane <= kMarksLane) return layout.top + (int32_t)std::lround(std::min(lane, 1.0) * layout.rulerHeight);
    if (lane <= kFirstRowLane) return rowsTop;
    return rowsTop + (int32_t)std::lround((lane - kFirstRowLane) * layout.rowHeight);
}

}  // namespace

void DrawTimelineStrip(uint32_t* pixels, int32_t width, int32_t height, int32_t rowLength, const TimelineModel& model,
                       int64_t frame, const StripText& text) {
    StripLayout layout = LayOutStrip(model, width, height, text);
    int32_t top = layout.top;
    int32_t rowsTop = top + layout.rulerHeight;
    Fill(pixels, width, height, rowLength, 0, top, width, height, kBackground);
    Fill(pixels, width, height, rowLength, 0, top, width, rowsTop - 1, kRuler);

    auto column = [&](double x) { return StripColumn(model, width, (int64_t)x); };
    // A point on a curve: the column of its exact frame, the row of its height.
    auto curveX = [&](double x) {
        return model.frames > 0 ? (int32_t)std::floor(std::clamp(x, 0.0, (double)model.frames) * width / model.frames)
                                : 0;
    };
    int64_t seconds = model.frames / kFramesPerSecond;
    int32_t freeFrom = 0;  // where the last order number drawn leaves room
    for (const TimelineItem& item : LayOutTimeline(model, frame).items) {
        int32_t x0 = column(item.x0);
        int32_t y0 = StripY(layout, item.y0), y1 = StripY(layout, item.y1);
        switch (item.kind) {
        case TimelineItemKind::Row:
            break;  // the background shows
        case TimelineItemKind::SecondTick: {
            // A short tick each second, a longer one each ten, where they
            // stand apart.
            bool ten = item.index % 10 == 0;
            if (item.index == 0 || (!ten && width < seconds * 3)) break;
            Fill(pixels, width, height, rowLength, x0, rowsTop - (ten ? 4 : 2), x0 + 1, rowsTop - 1, kSecondTick);
            break;
        }
        case TimelineItemKind::PatternTick: {
            // A tick from the ruler's top, its order number beside it where
            // there is room.
            Fill(pixels, width, height, rowLength, x0, y0, x0 + 1, y1 - 1, kPatternTick);
            if (!text.draw || x0 + 1 < freeFrom) break;
            int32_t wide = text.measure(item.text);
            if (x0 + 2 + wide > width) break;
            text.draw(x0 + 2, y0 + 1, item.text);
            freeFrom = x0 + 2 + wide + 2;
            break;
        }
        case TimelineItemKind::Bar: {
            // At least one pixel wide, a dark line under it between rows,
            // and a darker first column that parts it from one that ends
            // where it starts.
            const TimelineBar& bar = model.bars[(size_t)item.index];
            int32_t x1 = std::max(x0 + 1, column(item.x1));
            uint32_t colour = kBarColours[(uint32_t)bar.id % (sizeof kBarColours / sizeof kBarColours[0])];
            Fill(pixels, width, height, rowLength, x0, y0, x1, y1 - 1, colour);
            if (x1 - x0 > 2) Fill(pixels, width, height, rowLength, x0, y0, x0 + 1, y1 - 1, (colour >> 1) & 0x7F7F7F);
            break;
        }
        case TimelineItemKind::Label: {
            if (!text.draw || layout.rowHeight <= text.lineHeight - 2) break;
            int32_t x1 = std::max(x0 + 1, column(item.x1));
            std::string label = Fitting(item.text, x1 - x0 - 2, text);
            if (!label.empty()) text.draw(x0 + 1, y0, label);
            break;
        }
        case TimelineItemKind::Mark:
            Fill(pixels, width, height, rowLength, x0, rowsTop - 1, x0 + 1, rowsTop + 2, kMark);
            break;
        case TimelineItemKind::Playhead:
            Fill(pixels, width, height, rowLength, x0, top, x0 + 1, height, kPlayhead);
            break;
        case TimelineItemKind::TrackLane:
            Fill(pixels, width, height, rowLength, 0, y0, width, y1 - 1, kTrackLane);
            if (text.draw && y1 - y0 > text.lineHeight) text.draw(1, y0, Fitting(item.text, width / 4, text));
            break;
        case TimelineItemKind::Curve:
            Line(pixels, width, height, rowLength, std::min(curveX(item.x0), width - 1), y0,
                 std::min(curveX(item.x1), width - 1), y1, kCurve);
            break;
        case TimelineItemKind::Band:
            Fill(pixels, width, height, rowLength, curveX(item.x0), y0, std::max(curveX(item.x0) + 1, curveX(item.x1)),
                 y1, item.colour);
            break;
        case TimelineItemKind::Key: {
            int32_t x = std::min(curveX(item.x0), width - 1);
            Fill(pixels, width, height, rowLength, x - 1, y0 - 1, x + 2, y0 + 2, kKey);
            break;
        }
        case TimelineItemKind::NoteLane:
            Fill(pixels, width, height, rowLength, 0, y0, width, y1, kNoteLanes[item.index % 2]);
            break;
        case TimelineItemKind::Note: {
            int32_t x = std::min(curveX(item.x0), width - 1);
            Fill(pixels, width, height, rowLength, x, y0, x + 1, std::max(y0 + 1, y1), item.colour);
            break;
        }
        }
    }
}

int64_t StripClickFrame(const TimelineModel& model, int32_t width, int32_t height, const StripText& text, int32_t x,
                        int32_t y) {
    StripLayout layout = LayOutStrip(model, width, height, text);
    if (x < 0 || x >= width || y < layout.top || y >= height) return -1;
    // The strip seeks to the first frame drawn in the column, whatever is
    // under it.
    double lane = y < layout.top + layout.rulerHeight ? 0.5
                                                      : kFirstRowLane + (double)(y - layout.top - layout.rulerHeight) /
                                                                            std::max(1, layout.rowHeight);
    TimelineLayout timeline = LayOutTimeline(model, -1);
    return HitTimeline(timeline, (double)StripFrameAt(model, width, x), lane, 0).frame;
}
