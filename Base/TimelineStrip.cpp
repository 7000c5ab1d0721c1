#include "Base/TimelineStrip.h"

#include <algorithm>

#include "Base/System/timer.h"

namespace {

constexpr uint32_t kBackground = 0x181818;
constexpr uint32_t kRuler = 0x303030;
constexpr uint32_t kPatternTick = 0xA0A0A0;
constexpr uint32_t kSecondTick = 0x707070;
constexpr uint32_t kMark = 0xFFC000;
constexpr uint32_t kPlayhead = 0xFFFFFF;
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
    int32_t rows = std::max<int32_t>(1, (int32_t)model.rows.size());
    // A row holds a label; with many rows they shrink, the strip
    // taking at most half the picture.
    int32_t room = height / 2 - layout.rulerHeight;
    layout.rowHeight = std::clamp(room / rows, 2, text.lineHeight + 1);
    layout.height = std::min(height, layout.rulerHeight + layout.rowHeight * rows);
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

void DrawTimelineStrip(uint32_t* pixels, int32_t width, int32_t height, int32_t rowLength, const TimelineModel& model,
                       int64_t frame, const StripText& text) {
    StripLayout layout = LayOutStrip(model, width, height, text);
    int32_t top = layout.top;
    int32_t rowsTop = top + layout.rulerHeight;
    Fill(pixels, width, height, rowLength, 0, top, width, height, kBackground);
    Fill(pixels, width, height, rowLength, 0, top, width, rowsTop - 1, kRuler);

    // Seconds: a short tick each second, a longer one each ten, where they
    // stand apart.
    int64_t seconds = model.frames / kFramesPerSecond;
    for (int64_t s = 1; s <= seconds; s++) {
        bool ten = s % 10 == 0;
        if (!ten && width < seconds * 3) continue;
        int32_t x = StripColumn(model, width, s * kFramesPerSecond);
        Fill(pixels, width, height, rowLength, x, rowsTop - (ten ? 4 : 2), x + 1, rowsTop - 1, kSecondTick);
    }
    // Patterns: a tick from the ruler's top, and its order number beside it
    // where the last number drawn leaves room.
    int32_t freeFrom = 0;
    for (size_t order = 0; order < model.patternFrames.size(); order++) {
        int32_t x = StripColumn(model, width, model.patternFrames[order]);
        Fill(pixels, width, height, rowLength, x, top, x + 1, rowsTop - 1, kPatternTick);
        if (!text.draw || x + 1 < freeFrom) continue;
        std::string number = std::to_string(order);
        int32_t wide = text.measure(number);
        if (x + 2 + wide > width) continue;
        text.draw(x + 2, top + 1, number);
        freeFrom = x + 2 + wide + 2;
    }

    // The rows as the model laid them out (the lowest priority on top, an
    // instance overlapping another of its priority on a row of its own);
    // each bar from its start column to its end column, at least one pixel
    // wide.
    for (const TimelineBar& bar : model.bars) {
        int32_t y0 = rowsTop + bar.row * layout.rowHeight;
        int32_t y1 = y0 + layout.rowHeight - 1;  // a dark line between rows
        int32_t x0 = StripColumn(model, width, bar.startFrame);
        int32_t x1 = std::max(x0 + 1, StripColumn(model, width, bar.endFrame));
        uint32_t colour = kBarColours[(uint32_t)bar.id % (sizeof kBarColours / sizeof kBarColours[0])];
        Fill(pixels, width, height, rowLength, x0, y0, x1, y1, colour);
        // A darker first column parts a bar from one that ends where it starts.
        if (x1 - x0 > 2) Fill(pixels, width, height, rowLength, x0, y0, x0 + 1, y1, (colour >> 1) & 0x7F7F7F);
        if (text.draw && layout.rowHeight > text.lineHeight - 2) {
            std::string label = Fitting(bar.name, x1 - x0 - 2, text);
            if (!label.empty()) text.draw(x0 + 1, y0, label);
        }
    }

    // Event marks: a tick at the top of the rows; then the playhead.
    for (const TimelineMark& mark : model.events) {
        int32_t x = StripColumn(model, width, mark.frame);
        Fill(pixels, width, height, rowLength, x, rowsTop - 1, x + 1, rowsTop + 2, kMark);
    }
    int32_t x = StripColumn(model, width, frame);
    Fill(pixels, width, height, rowLength, x, top, x + 1, height, kPlayhead);
}

int64_t StripClickFrame(const TimelineModel& model, int32_t width, int32_t height, const StripText& text, int32_t x,
                        int32_t y) {
    StripLayout layout = LayOutStrip(model, width, height, text);
    if (x < 0 || x >= width || y < layout.top || y >= height) return -1;
    return StripFrameAt(model, width, x);
}
