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

namespace {

TrackKey Key(double time, double value, Interpolation interpolation, int32_t line) {
    TrackKey key;
    key.time = time;
    key.value = value;
    key.interpolation = interpolation;
    key.line = line;
    return key;
}

// The overlap model's rows with three tracks (a number track stepping, then
// smooth; a colour track fading linearly; HITS on two notes) and a
// two-channel song of three notes.
TimelineModel LaneModel() {
    TimelineModel model = OverlapModel();
    TimelineTrack number, colour, hits;
    number.track.name = "Zoom";
    number.track.line = 30;
    number.track.keys = {Key(1, 10, Interpolation::Step, 30), Key(2, 30, Interpolation::Smooth, 31),
                         Key(4, 20, Interpolation::Step, 32)};
    colour.track.name = "Sky";
    colour.track.kind = SyncTrack::Kind::Colour;
    colour.track.keys = {Key(0, 0x000000, Interpolation::Linear, 33), Key(10, 0xFF8000, Interpolation::Step, 34)};
    hits.track.name = "Kick";
    hits.track.kind = SyncTrack::Kind::Hits;
    hits.track.peak = 100;
    hits.track.decay = 0.5;
    hits.track.hits = {3, 3.25};
    hits.track.line = 35;
    model.tracks = {number, colour, hits};
    auto music = std::make_shared<MusicNotes>();
    music->channels = 2;
    music->notes = {{1.0, 0, 0, 1, 1, 49}, {2.0, 0, 8, 2, 0, 50}, {2.5, 0, 12, 1, 3, 51}};
    model.music = music;
    return model;
}

std::vector<const TimelineItem*> ItemsOf(const TimelineLayout& layout, TimelineItemKind kind, int32_t owner) {
    std::vector<const TimelineItem*> found;
    for (const TimelineItem& item : layout.items)
        if (item.kind == kind && item.owner == owner) found.push_back(&item);
    return found;
}

}  // namespace

TEST(TimelineLayout, LaysTheTracksAndTheNotesOutInLanesUnderTheRows) {
    TimelineModel model = LaneModel();
    TimelineLayout layout = LayOutTimeline(model, -1);
    const double tracks = kFirstRowLane + 3;
    EXPECT_EQ(layout.tracksLane, tracks);
    EXPECT_EQ(layout.notesLane, tracks + 3 * kTrackLaneHeight);
    EXPECT_EQ(layout.lanes, layout.notesLane + 2 * kNoteLaneHeight);
    EXPECT_EQ(TimelineLanes(model), layout.lanes);
    for (int32_t i = 0; i < 3; i++) {
        const TimelineItem* lane = FindItem(layout, TimelineItemKind::TrackLane, i);
        ASSERT_NE(lane, nullptr);
        EXPECT_EQ(lane->y0, tracks + i * kTrackLaneHeight);
        EXPECT_EQ(lane->text, model.tracks[(size_t)i].track.name);
    }

    // Number keys at their exact times, the highest value at the top of the
    // curve's room and the lowest at its bottom; the curve joined end to end
    // from the show's start to its end, stepping up at the second key.
    std::vector<const TimelineItem*> keys = ItemsOf(layout, TimelineItemKind::Key, 0);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0]->x0, 70);
    EXPECT_EQ(keys[1]->x0, 140);
    EXPECT_EQ(keys[2]->line, 32);
    EXPECT_GT(keys[0]->y0, keys[2]->y0);  // 10 under 20
    EXPECT_GT(keys[2]->y0, keys[1]->y0);  // 20 under 30
    EXPECT_GT(keys[1]->y0, tracks);
    EXPECT_LT(keys[0]->y0, tracks + kTrackLaneHeight);
    std::vector<const TimelineItem*> curve = ItemsOf(layout, TimelineItemKind::Curve, 0);
    ASSERT_FALSE(curve.empty());
    EXPECT_EQ(curve.front()->x0, 0);
    EXPECT_EQ(curve.back()->x1, 1000);
    for (size_t i = 1; i < curve.size(); i++) {
        EXPECT_EQ(curve[i]->x0, curve[i - 1]->x1) << i;
        EXPECT_EQ(curve[i]->y0, curve[i - 1]->y1) << i;
    }
    bool stepped = false;
    for (const TimelineItem* piece : curve)
        stepped |= piece->x0 == 140 && piece->x1 == 140 && piece->y0 == keys[0]->y0 && piece->y1 == keys[1]->y0;
    EXPECT_TRUE(stepped);

    // The colour band: black at the start, the show's own colour half way,
    // the last key's after it.
    std::vector<const TimelineItem*> bands = ItemsOf(layout, TimelineItemKind::Band, 1);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front()->x0, 0);
    EXPECT_EQ(bands.back()->colour, 0xFF8000u);
    EXPECT_EQ(bands.back()->x1, 1000);
    for (const TimelineItem* band : bands) {
        if (band->x0 > 350 || band->x1 <= 350) continue;
        EXPECT_EQ(band->colour, (uint32_t)TrackValue(model.tracks[1].track, (band->x0 + band->x1) / 2 / 70));
    }

    // HITS: the second note comes before the first has decayed, so its pulse
    // rises from what is left of the first.
    std::vector<const TimelineItem*> pulses = ItemsOf(layout, TimelineItemKind::Curve, 2);
    const TimelineItem* lane = FindItem(layout, TimelineItemKind::TrackLane, 2);
    double peakY = 1e9, restY = -1e9;
    for (const TimelineItem* piece : pulses) {
        peakY = std::min({peakY, piece->y0, piece->y1});
        restY = std::max({restY, piece->y0, piece->y1});
    }
    EXPECT_GT(peakY, lane->y0);
    EXPECT_LT(restY, lane->y1);
    int32_t rises = 0;
    for (const TimelineItem* piece : pulses)
        if (piece->x0 == piece->x1 && piece->y1 == peakY) {
            rises++;
            if (piece->x0 == 227.5) EXPECT_NEAR(piece->y0, restY + (peakY - restY) * 0.5, 1e-9);
            else EXPECT_EQ(piece->y0, restY);
        }
    EXPECT_EQ(rises, 2);

    // Notes: each channel's lane, the tick at its time, coloured by its instrument.
    for (int32_t i = 0; i < 3; i++) {
        const TimelineItem* note = FindItem(layout, TimelineItemKind::Note, i);
        const MusicNote& played = model.music->notes[(size_t)i];
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->x0, played.time * 70);
        EXPECT_EQ(note->y0, layout.notesLane + (played.channel - 1) * kNoteLaneHeight);
        EXPECT_EQ(note->colour, InstrumentColour(played.instrument));
    }
    EXPECT_NE(InstrumentColour(1), InstrumentColour(3));

}

// A folded lane is a thin row with its name and nothing in it; the lanes
// under it move up, and every other lane keeps what it shows. A track is
// folded by its name, a note lane by its channel.
TEST(TimelineLayout, AFoldedLaneIsAThinRowAndTheLanesUnderItMoveUp) {
    TimelineModel model = LaneModel();
    TimelineLayout open = LayOutTimeline(model, -1);
    TimelineView view;
    view.foldedTracks = {"Sky"};
    view.foldedChannels = {1};
    TimelineLayout layout = LayOutTimeline(model, -1, view);
    const double shrunk = kTrackLaneHeight - kFoldedLaneHeight;
    EXPECT_EQ(layout.notesLane, open.notesLane - shrunk);
    EXPECT_EQ(layout.lanes, open.lanes - shrunk - (kNoteLaneHeight - kFoldedLaneHeight));
    EXPECT_EQ(TimelineLanes(model, view), layout.lanes);

    const TimelineItem* sky = FindItem(layout, TimelineItemKind::TrackLane, 1);
    EXPECT_TRUE(sky->folded);
    EXPECT_EQ(sky->text, "Sky");
    EXPECT_EQ(sky->y1 - sky->y0, kFoldedLaneHeight);
    EXPECT_TRUE(ItemsOf(layout, TimelineItemKind::Band, 1).empty());
    EXPECT_TRUE(ItemsOf(layout, TimelineItemKind::Key, 1).empty());
    // The tracks on either side are whole; the one under it sits higher.
    EXPECT_FALSE(FindItem(layout, TimelineItemKind::TrackLane, 0)->folded);
    EXPECT_EQ(ItemsOf(layout, TimelineItemKind::Key, 0).size(), 3u);
    const TimelineItem* kick = FindItem(layout, TimelineItemKind::TrackLane, 2);
    EXPECT_EQ(kick->y0, FindItem(open, TimelineItemKind::TrackLane, 2)->y0 - shrunk);
    std::vector<const TimelineItem*> pulses = ItemsOf(layout, TimelineItemKind::Curve, 2);
    ASSERT_EQ(pulses.size(), ItemsOf(open, TimelineItemKind::Curve, 2).size());
    EXPECT_EQ(pulses[0]->y0, ItemsOf(open, TimelineItemKind::Curve, 2)[0]->y0 - shrunk);

    // Channel 1 folded: its notes are left out, channel 2's lie in its lane,
    // which follows the thin row.
    const TimelineItem* first = FindItem(layout, TimelineItemKind::NoteLane, 1);
    const TimelineItem* second = FindItem(layout, TimelineItemKind::NoteLane, 2);
    EXPECT_TRUE(first->folded);
    EXPECT_FALSE(second->folded);
    EXPECT_EQ(first->text, "1");
    EXPECT_EQ(second->y0, first->y1);
    EXPECT_EQ(ItemsOf(layout, TimelineItemKind::Note, 1).size(), 0u);
    std::vector<const TimelineItem*> notes = ItemsOf(layout, TimelineItemKind::Note, 2);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->y0, second->y0);

    // The hit test finds the folded lane itself, not a key under it.
    TimelineHit hit = HitTimeline(layout, 0, sky->y0 + 0.1, 1);
    ASSERT_GE(hit.item, 0);
    EXPECT_EQ(&layout.items[(size_t)hit.item], sky);
    hit = HitTimeline(layout, 70, first->y0 + 0.1, 1);
    EXPECT_EQ(&layout.items[(size_t)hit.item], first);

    // A view naming no track or channel of the model folds nothing.
    view.foldedTracks = {"NoSuchTrack"};
    view.foldedChannels = {9};
    EXPECT_EQ(LayOutTimeline(model, -1, view).lanes, open.lanes);
}

TEST(TimelineLayout, HitTestFindsKeysAndNotesInTheirLanes) {
    TimelineModel model = LaneModel();
    TimelineLayout layout = LayOutTimeline(model, -1);
    const double track0 = layout.tracksLane + 1, channel1 = layout.notesLane + 0.3,
                 channel2 = layout.notesLane + kNoteLaneHeight + 0.3;
    const struct {
        double x, y;
        TimelineItemKind kind;
        int32_t index;
    } cases[] = {
        {72, track0, TimelineItemKind::Key, 0},          // near the first key, at any height
        {75, track0, TimelineItemKind::Key, 0},          // a key reaches 5 pixels
        {76, track0, TimelineItemKind::TrackLane, 0},
        {139, track0, TimelineItemKind::Key, 1},
        {105, track0, TimelineItemKind::TrackLane, 0},   // between keys: the lane
        {140, layout.tracksLane + 2.5, TimelineItemKind::TrackLane, 1},  // the other track's lane
        {71, channel1, TimelineItemKind::Note, 0},
        {73, channel1, TimelineItemKind::Note, 0},       // a note reaches 3
        {74, channel1, TimelineItemKind::NoteLane, 1},
        {140, channel1, TimelineItemKind::NoteLane, 1},  // channel 2's note is not in channel 1's lane
        {141, channel2, TimelineItemKind::Note, 1},
    };
    for (const auto& c : cases) {
        TimelineHit hit = HitTimeline(layout, c.x, c.y, 1);
        ASSERT_GE(hit.item, 0) << c.x << "," << c.y;
        EXPECT_EQ(layout.items[(size_t)hit.item].kind, c.kind) << c.x << "," << c.y;
        EXPECT_EQ(layout.items[(size_t)hit.item].index, c.index) << c.x << "," << c.y;
    }
}
