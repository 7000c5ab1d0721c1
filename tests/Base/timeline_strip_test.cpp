// The preview's timeline strip drawn on a small picture: where the ruler,
// the rows, the bars with their labels, the marks and the playhead go, and
// which frame a click on it seeks to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/TimelineStrip.h"

namespace {

constexpr int32_t kWidth = 40, kHeight = 30, kRowLength = 48;
constexpr uint32_t kUntouched = 0xDEADBEu;

struct Label {
    int32_t x, y;
    std::string text;
    bool operator==(const Label& other) const { return x == other.x && y == other.y && text == other.text; }
};

// 400 frames, four patterns, a clearer the whole show long on the lower
// layer, a blend from frame 100 to 200 above it, three events.
TimelineModel SmallModel() {
    TimelineModel model;
    model.frames = 400;
    model.patternFrames = {0, 100, 200, 300};
    model.rows = {50, 12050};
    TimelineBar clear;
    clear.id = 1;
    clear.name = "Clear";
    clear.priority = 50;
    clear.startFrame = 0;
    clear.endFrame = 400;
    TimelineBar blend;
    blend.id = 2;
    blend.name = "Blend";
    blend.priority = 12050;
    blend.row = 1;
    blend.startFrame = 100;
    blend.endFrame = 200;
    model.bars = {clear, blend};
    for (int64_t frame : {0, 100, 200}) {
        TimelineMark mark;
        mark.frame = frame;
        model.events.push_back(mark);
    }
    return model;
}

}  // namespace

TEST(TimelineStrip, DrawsRulerRowsBarsMarksAndPlayheadOverTheBottom) {
    TimelineModel model = SmallModel();
    std::vector<Label> labels;
    StripText text;
    text.lineHeight = 4;
    text.measure = [](const std::string& s) { return (int32_t)s.size() * 3; };
    text.draw = [&](int32_t x, int32_t y, const std::string& s) { labels.push_back({x, y, s}); };
    std::vector<uint32_t> pixels(kRowLength * kHeight, kUntouched);
    DrawTimelineStrip(pixels.data(), kWidth, kHeight, kRowLength, model, 250, text);
    auto at = [&](int32_t x, int32_t y) { return pixels[y * kRowLength + x]; };

    // Ruler 7 rows (a 4-row line and 3 for the ticks), two layer rows of 4:
    // the strip is the picture's last 15 rows; nothing above it, nothing
    // past the row's width.
    StripLayout layout = LayOutStrip(model, kWidth, kHeight, text);
    EXPECT_EQ(layout.top, 15);
    EXPECT_EQ(layout.rulerHeight, 7);
    EXPECT_EQ(layout.rowHeight, 4);
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kRowLength; x++) {
            if (y < 15 || x >= kWidth) {
                ASSERT_EQ(at(x, y), kUntouched) << x << "," << y;
            }
        }

    // The clearer fills its row (22..24) all along, the blend its stretch of
    // the row below (26..28, columns 10..19), each from a darker first
    // column; the row's last line is the background, as is the blend's row
    // outside it.
    uint32_t background = at(30, 27);
    uint32_t clearColour = at(5, 23), blendColour = at(15, 27);
    EXPECT_NE(clearColour, background);
    EXPECT_NE(blendColour, background);
    EXPECT_NE(blendColour, clearColour);
    auto darker = [](uint32_t colour) { return (colour >> 1) & 0x7F7F7F; };
    for (int32_t x = 0; x < kWidth; x++) {
        if (x == 25) continue;  // the playhead
        EXPECT_EQ(at(x, 24), x == 0 ? darker(clearColour) : clearColour) << x;
        EXPECT_EQ(at(x, 25), background) << x;
        EXPECT_EQ(at(x, 28), x == 10 ? darker(blendColour) : x > 10 && x < 20 ? blendColour : background) << x;
    }
    // Event marks at the rows' top in the columns of frames 0, 100 and 200;
    // the playhead at frame 250 from the strip's top to the bottom.
    for (int32_t x : {0, 10, 20}) EXPECT_EQ(at(x, 22), at(0, 21)) << x;
    EXPECT_NE(at(0, 22), clearColour);
    EXPECT_EQ(at(5, 22), clearColour);
    for (int32_t y = 15; y < kHeight; y++) EXPECT_EQ(at(25, y), 0xFFFFFFu) << y;

    // The order numbers beside their ticks, the names as far as they fit.
    const std::vector<Label> expected = {{2, 16, "0"},  {12, 16, "1"}, {22, 16, "2"},
                                         {32, 16, "3"}, {1, 22, "Clear"}, {11, 26, "Bl"}};
    EXPECT_EQ(labels, expected);

    // A click seeks to the first frame drawn in its column; above the strip
    // or beside the picture it is no click on the strip.
    const struct {
        int32_t x, y;
        int64_t frame;
    } clicks[] = {{25, 20, 250}, {0, 29, 0}, {39, 16, 390}, {10, 15, 100}, {10, 14, -1}, {40, 20, -1}};
    for (const auto& c : clicks)
        EXPECT_EQ(StripClickFrame(model, kWidth, kHeight, text, c.x, c.y), c.frame) << c.x << "," << c.y;
    // With more frames than columns every frame's column leads back to a frame in it.
    model.frames = 1000;
    for (int64_t frame : {0, 1, 24, 25, 26, 500, 999})
        EXPECT_EQ(StripColumn(model, kWidth, StripFrameAt(model, kWidth, StripColumn(model, kWidth, frame))),
                  StripColumn(model, kWidth, frame));
}
