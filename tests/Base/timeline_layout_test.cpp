// The timeline laid out once: each bar on the row AssignRows gave it, the
// marks in their lane, and the hit test agreeing with the rectangles.
#include <gtest/gtest.h>

#include "Base/TimelineLayout.h"

namespace {

// Two ScreenClearers at once on layer 50 (two rows), a blend on 12050, two
// events three frames apart.
TimelineModel OverlapModel() {
    TimelineModel model;
    model.frames = 1000;
    model.patternFrames = {0, 500};
    auto bar = [](const char* name, int32_t priority, int64_t start, int64_t end, int32_t startLine, int32_t endLine) {
        TimelineBar b;
        b.name = name;
        b.priority = priority;
        b.startFrame = start;
        b.endFrame = end;
        b.startLine = startLine;
        b.endLine = endLine;
        return b;
    };
    model.bars = {bar("Clear", 50, 0, 600, 5, 20), bar("Blend", 12050, 100, 300, 6, 9),
                  bar("Clear2", 50, 200, 201, 7, 0), bar("Clear3", 50, 600, 900, 20, 0)};
    TimelineMark first, second;
    first.frame = 100;
    first.firstLine = 4;
    second.frame = 103;
    second.firstLine = 8;
    model.events = {first, second};
    AssignRows(model);
    return model;
}

const TimelineItem* FindItem(const TimelineLayout& layout, TimelineItemKind kind, int32_t index) {
    for (const TimelineItem& item : layout.items)
        if (item.kind == kind && item.index == index) return &item;
    return nullptr;
}

}  // namespace

TEST(TimelineLayout, PlacesEachBarOnItsRowAndTheMarksAndRulerInTheirLanes) {
    TimelineModel model = OverlapModel();
    ASSERT_EQ(model.rows, (std::vector<int32_t>{50, 50, 12050}));
    TimelineLayout layout = LayOutTimeline(model, 250);
    EXPECT_EQ(layout.frames, 1000);
    EXPECT_EQ(layout.lanes, kFirstRowLane + 3);
    for (size_t i = 0; i < model.bars.size(); i++) {
        const TimelineBar& bar = model.bars[i];
        for (TimelineItemKind kind : {TimelineItemKind::Bar, TimelineItemKind::Label}) {
            const TimelineItem* item = FindItem(layout, kind, (int32_t)i);
            ASSERT_NE(item, nullptr) << i;
            EXPECT_EQ(item->y0, kFirstRowLane + bar.row) << i;
            EXPECT_EQ(item->y1, kFirstRowLane + bar.row + 1) << i;
            EXPECT_EQ(item->x0, (double)bar.startFrame) << i;
            EXPECT_EQ(item->x1, (double)bar.endFrame) << i;
            EXPECT_EQ(item->line, bar.startLine) << i;
        }
        EXPECT_EQ(FindItem(layout, TimelineItemKind::Label, (int32_t)i)->text, bar.name);
    }
    // The overlapping clearer on a row of its own, the one after the first
    // ends back on the first row.
    EXPECT_EQ(model.bars[2].row, 1);
    EXPECT_EQ(model.bars[3].row, 0);
    const TimelineItem* mark = FindItem(layout, TimelineItemKind::Mark, 1);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->x0, 103);
    EXPECT_EQ(mark->y0, kMarksLane);
    EXPECT_EQ(mark->line, 8);
    const TimelineItem* order = FindItem(layout, TimelineItemKind::PatternTick, 1);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->x0, 500);
    EXPECT_EQ(order->text, "1");
    EXPECT_EQ(FindItem(layout, TimelineItemKind::SecondTick, 14)->text, "14 s");
    EXPECT_EQ(FindItem(layout, TimelineItemKind::SecondTick, 15), nullptr);  // 1050 frames: past the show
    const TimelineItem& playhead = layout.items.back();
    EXPECT_EQ(playhead.kind, TimelineItemKind::Playhead);
    EXPECT_EQ(playhead.x0, 250);
    EXPECT_EQ(playhead.y1, layout.lanes);
    EXPECT_EQ(FindItem(LayOutTimeline(model, -1), TimelineItemKind::Playhead, -1), nullptr);
}

TEST(TimelineLayout, HitTestAgreesWithTheRectangles) {
    TimelineModel model = OverlapModel();
    TimelineLayout layout = LayOutTimeline(model, 250);
    const double slack = 1;  // a frame a pixel
    const struct {
        double x, y;
        TimelineItemKind kind;  // Row: nothing hit
        int32_t index;
        int64_t frame;
    } cases[] = {
        {101, 1.5, TimelineItemKind::Mark, 0, 101},   // the nearer of two marks
        {102, 1.5, TimelineItemKind::Mark, 1, 102},
        {101.5, 1.5, TimelineItemKind::Mark, 0, 102}, // as near to both: the first
        {108, 1.5, TimelineItemKind::Row, -1, 108},   // more than 4 frames away
        {100, 0.5, TimelineItemKind::Row, -1, 100},   // the ruler
        {599, 2.5, TimelineItemKind::Bar, 0, 599},
        {600, 2.0, TimelineItemKind::Bar, 0, 600},    // both ends belong to the bar; the earlier wins
        {700, 2.99, TimelineItemKind::Bar, 3, 700},
        {200, 3.5, TimelineItemKind::Bar, 2, 200},
        {202, 3.5, TimelineItemKind::Bar, 2, 202},    // a one-frame bar is two pixels wide
        {203, 3.5, TimelineItemKind::Row, -1, 203},
        {150, 4.0, TimelineItemKind::Bar, 1, 150},
        {150, 5.0, TimelineItemKind::Row, -1, 150},   // under the last row
        {-20, 2.5, TimelineItemKind::Row, -1, 0},     // the frame within the show
        {5000, 4.5, TimelineItemKind::Row, -1, 999},
    };
    for (const auto& c : cases) {
        TimelineHit hit = HitTimeline(layout, c.x, c.y, slack);
        EXPECT_EQ(hit.frame, c.frame) << c.x << "," << c.y;
        if (c.kind == TimelineItemKind::Row) {
            EXPECT_EQ(hit.item, -1) << c.x << "," << c.y;
            continue;
        }
        ASSERT_GE(hit.item, 0) << c.x << "," << c.y;
        const TimelineItem& item = layout.items[(size_t)hit.item];
        EXPECT_EQ(item.kind, c.kind) << c.x << "," << c.y;
        EXPECT_EQ(item.index, c.index) << c.x << "," << c.y;
        // The hit item's rectangle (widened by the slack) holds the point.
        EXPECT_TRUE(c.y >= item.y0 && c.y < item.y1) << c.x << "," << c.y;
        EXPECT_TRUE(c.x >= item.x0 - 4 * slack && c.x <= std::max(item.x1, item.x0 + 2 * slack) + 4 * slack);
    }
    // A wider pixel widens the reach: at 10 frames a pixel a mark 30 frames off is hit.
    EXPECT_EQ(layout.items[(size_t)HitTimeline(layout, 133, 1.5, 10).item].index, 1);
}
