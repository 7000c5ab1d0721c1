/*
 * Turns a TimelineModel and a fold view into one flat list of TimelineItems in frame and lane
 * units, in drawing order, and answers hit tests against that list. LayOutTimeline stacks the
 * ruler ticks, the rows with their bars and labels, and the event marks. It then adds one lane per
 * sync track (line pieces, colour bands or hit pulses, then key handles), one lane per music
 * channel with its notes, and last the playhead. TimelineLanes repeats the same height sums so a
 * host can size its area without laying out. HitTimeline reads only the finished item list: it
 * looks for the lane under the point first, then for marks and bars.
 */
#include "Base/TimelineLayout.h"

#include <algorithm>
#include <cmath>

#include "Base/System/timer.h"

namespace {

// Pieces of a smooth or ramp key's curve (and of a colour key's band that
// does not step): enough for a bend to look round at any width a host has.
constexpr int32_t kCurvePieces = 16;
// A curve keeps off its lane's edges by this much.
constexpr double kLanePad = 0.25;

// The x unit: a time of 1.5 s stands at 1.5 * kFramesPerSecond, kept as a fraction of a frame.
double FrameX(double seconds) { return seconds * kFramesPerSecond; }

int32_t ChannelCount(const TimelineModel& model) {
    // A model without music, or with a negative channel count, gets no note lanes.
    return model.music ? std::max(0, model.music->channels) : 0;
}

// TimelineLanes and LayOutTimeline both size lanes through this and NoteLaneHeight, so the total
// height and each lane's position agree.
double TrackLaneHeight(const TimelineView& view, const SyncTrack& track) {
    return view.foldedTracks.count(track.name) ? kFoldedLaneHeight : kTrackLaneHeight;
}

double NoteLaneHeight(const TimelineView& view, int32_t channel) {
    return view.foldedChannels.count(channel) ? kFoldedLaneHeight : kNoteLaneHeight;
}

struct Adder {
    TimelineLayout& layout;
    // The returned reference is to the vector's last element and holds only until the next
    // push_back, so callers set colour or text at once.
    TimelineItem& Add(TimelineItemKind kind, double x0, double y0, double x1, double y1, int32_t index = -1,
                      int32_t line = 0, int32_t owner = -1) {
        TimelineItem item;
        item.kind = kind;
        item.x0 = x0;
        item.y0 = y0;
        item.x1 = x1;
        item.y1 = y1;
        item.index = index;
        item.line = line;
        item.owner = owner;
        layout.items.push_back(std::move(item));
        return layout.items.back();
    }
};

// The lane's height for a value, between the lowest (at the bottom) and the
// highest (at the top); the middle when they are the same.
struct ValueScale {
    double low, high, top, bottom;
    double Y(double value) const {
        // When every key has the same value there is no span to divide by, so the curve runs flat
        // through the lane's middle. Otherwise, with top 10.25, bottom 11.75, low 0 and high 4,
        // value 1 gives 11.75 - 0.25 * 1.5 = 11.375.
        if (!(high > low)) return (top + bottom) / 2;
        return bottom - (value - low) / (high - low) * (bottom - top);
    }
};

// Needs at least one key; the caller skips empty tracks. The scale spans the keys' lowest to
// highest value so the curve fills the lane between the pads.
void LayOutNumberTrack(Adder& add, const SyncTrack& track, int32_t owner, double lane, double end) {
    const std::vector<TrackKey>& keys = track.keys;
    ValueScale scale{keys[0].value, keys[0].value, lane + kLanePad, lane + kTrackLaneHeight - kLanePad};
    for (const TrackKey& key : keys) {
        scale.low = std::min(scale.low, key.value);
        scale.high = std::max(scale.high, key.value);
    }
    auto line = [&](double x0, double v0, double x1, double v1) {
        add.Add(TimelineItemKind::Curve, x0, scale.Y(v0), x1, scale.Y(v1), -1, 0, owner);
    };
    // A flat lead-in from frame 0 at the first key's value, when the first key comes later.
    if (FrameX(keys[0].time) > 0) line(0, keys[0].value, FrameX(keys[0].time), keys[0].value);
    for (size_t i = 0; i + 1 < keys.size(); i++) {
        const TrackKey& a = keys[i];
        const TrackKey& b = keys[i + 1];
        double xa = FrameX(a.time), xb = FrameX(b.time);
        switch (a.interpolation) {
        // Holds a's value up to b, then draws a vertical jump at b's x.
        case Interpolation::Step:
            line(xa, a.value, xb, a.value);
            line(xb, a.value, xb, b.value);
            break;
        case Interpolation::Linear:
            line(xa, a.value, xb, b.value);
            break;
        case Interpolation::Smooth:
        case Interpolation::Ramp:
            // The bend is drawn as kCurvePieces straight chords sampled through Interpolate; k = 3
            // spans u from 0.1875 to 0.25.
            for (int32_t k = 0; k < kCurvePieces; k++) {
                double u0 = (double)k / kCurvePieces, u1 = (double)(k + 1) / kCurvePieces;
                line(xa + (xb - xa) * u0, Interpolate(a.value, b.value, u0, a.interpolation), xa + (xb - xa) * u1,
                     Interpolate(a.value, b.value, u1, a.interpolation));
            }
            break;
        }
    }
    // Holds the last value to the show's end.
    if (end > FrameX(keys.back().time)) line(FrameX(keys.back().time), keys.back().value, end, keys.back().value);
    // Key handles come after the line pieces so they draw on top; index is the key's position in
    // track.keys.
    for (size_t i = 0; i < keys.size(); i++) {
        double x = FrameX(keys[i].time), y = scale.Y(keys[i].value);
        add.Add(TimelineItemKind::Key, x, y, x, y, (int32_t)i, keys[i].line, owner);
    }
}

void LayOutColourTrack(Adder& add, const SyncTrack& track, int32_t owner, double lane, double end) {
    const std::vector<TrackKey>& keys = track.keys;
    double top = lane + kLanePad, bottom = lane + kTrackLaneHeight - kLanePad;
    auto band = [&](double x0, double x1, double colour) {
        // Empty or reversed spans add nothing, so a first key at 0 or a last key at the end leaves
        // no zero-width band.
        if (x1 > x0) add.Add(TimelineItemKind::Band, x0, top, x1, bottom, -1, 0, owner).colour = (uint32_t)colour;
    };
    band(0, FrameX(keys[0].time), keys[0].value);
    for (size_t i = 0; i + 1 < keys.size(); i++) {
        const TrackKey& a = keys[i];
        const TrackKey& b = keys[i + 1];
        double xa = FrameX(a.time), xb = FrameX(b.time);
        if (a.interpolation == Interpolation::Step) {
            band(xa, xb, a.value);
            continue;
        }
        // Each piece in the colour the show has at its middle.
        for (int32_t k = 0; k < kCurvePieces; k++) {
            // Sample time in seconds at the piece's middle; with keys at 2 s and 4 s, piece 0
            // samples 2 + 2 * 0.5 / 16 = 2.0625 s.
            double middle = a.time + (b.time - a.time) * (k + 0.5) / kCurvePieces;
            band(xa + (xb - xa) * k / kCurvePieces, xa + (xb - xa) * (k + 1) / kCurvePieces,
                 TrackValue(track, middle));
        }
    }
    band(FrameX(keys.back().time), end, keys.back().value);
    double middle = (top + bottom) / 2;
    for (size_t i = 0; i < keys.size(); i++) {
        double x = FrameX(keys[i].time);
        add.Add(TimelineItemKind::Key, x, middle, x, middle, (int32_t)i, keys[i].line, owner).colour =
            (uint32_t)keys[i].value;
    }
}

// Each note's pulse: up to the peak at the note, falling to 0 over the decay
// or cut by the next note, 0 between pulses.
void LayOutHitsTrack(Adder& add, const SyncTrack& track, int32_t owner, double lane, double end) {
    // The scale always holds 0 and the peak, so rest sits at the bottom for a positive peak and at
    // the top for a negative one.
    ValueScale scale{std::min(0.0, track.peak), std::max(0.0, track.peak), lane + kLanePad,
                     lane + kTrackLaneHeight - kLanePad};
    auto line = [&](double x0, double v0, double x1, double v1) {
        add.Add(TimelineItemKind::Curve, x0, scale.Y(v0), x1, scale.Y(v1), -1, 0, owner);
    };
    // Linear fall from the peak at since = 0 to 0 at since = decay, never below 0; peak 1, decay
    // 0.5 and since 0.2 give 0.6.
    auto level = [&](double since) { return track.peak * std::max(0.0, 1 - since / track.decay); };
    double restFrom = 0;  // where the curve last came back to 0
    const std::vector<double>& hits = track.hits;
    for (size_t i = 0; i < hits.size(); i++) {
        // Hits at the same time draw one pulse.
        if (i > 0 && hits[i] == hits[i - 1]) continue;
        double x = FrameX(hits[i]);
        double before = 0;
        // If the previous pulse has not decayed yet, the rise starts from its remaining level with
        // no rest line. Otherwise a flat zero runs from where the last pulse ended.
        if (i > 0 && hits[i] - hits[i - 1] < track.decay) before = level(hits[i] - hits[i - 1]);
        else if (x > restFrom) line(restFrom, 0, x, 0);
        line(x, before, x, track.peak);
        double stop = hits[i] + track.decay;
        // The next hit cuts this pulse short, and the next iteration's rise starts there.
        if (i + 1 < hits.size()) stop = std::min(stop, hits[i + 1]);
        // Clamped to the show's end, but never left of the hit itself, so a hit past the end adds
        // no backward piece.
        double xStop = std::min(FrameX(stop), std::max(end, x));
        // The end level is taken at xStop, converted back to seconds, so a cut or clipped pulse
        // ends partway down.
        line(x, track.peak, xStop, level(xStop / kFramesPerSecond - hits[i]));
        restFrom = xStop;
    }
    if (end > restFrom) line(restFrom, 0, end, 0);
}

}  // namespace

uint32_t InstrumentColour(int32_t instrument) {
    static const uint32_t kColours[] = {0xE06C75, 0x98C379, 0x61AFEF, 0xE5C07B, 0xC678DD, 0x56B6C2,
                                        0xD19A66, 0xBE5046, 0x7EC8A0, 0x9DA5F5, 0xF0A0C8, 0xB8C040};
    // Instrument 0 or less is grey. Higher numbers cycle through the 12 colours, so instrument 13
    // shares instrument 1's colour.
    if (instrument <= 0) return 0xA0A0A0;
    return kColours[(instrument - 1) % (int32_t)(sizeof kColours / sizeof kColours[0])];
}

double TimelineLanes(const TimelineModel& model, const TimelineView& view) {
    // At least one row lane, even when the model has no rows.
    double lanes = kFirstRowLane + (double)std::max<size_t>(1, model.rows.size());
    for (const TimelineTrack& lane : model.tracks) lanes += TrackLaneHeight(view, lane.track);
    for (int32_t channel = 1; channel <= ChannelCount(model); channel++) lanes += NoteLaneHeight(view, channel);
    return lanes;
}

TimelineLayout LayOutTimeline(const TimelineModel& model, int64_t playhead, const TimelineView& view) {
    TimelineLayout layout;
    layout.frames = model.frames;
    layout.lanes = TimelineLanes(model, view);
    // Same sums as TimelineLanes: the track lanes start under the rows, and the note lanes under
    // the track lanes.
    layout.tracksLane = kFirstRowLane + (double)std::max<size_t>(1, model.rows.size());
    layout.notesLane = layout.tracksLane;
    for (const TimelineTrack& lane : model.tracks) layout.notesLane += TrackLaneHeight(view, lane.track);
    double end = (double)model.frames;
    Adder adder{layout};
    // This local add sets the item's text and leaves owner at -1; owned items go through adder
    // directly.
    auto add = [&](TimelineItemKind kind, double x0, double y0, double x1, double y1, std::string text, int32_t index,
                   int32_t line) { adder.Add(kind, x0, y0, x1, y1, index, line).text = std::move(text); };

    for (size_t row = 0; row < model.rows.size(); row++)
        add(TimelineItemKind::Row, 0, kFirstRowLane + (double)row, end, kFirstRowLane + (double)row + 1, "",
            (int32_t)row, 0);
    for (size_t order = 0; order < model.patternFrames.size(); order++) {
        double x = (double)model.patternFrames[order];
        add(TimelineItemKind::PatternTick, x, 0, x, 1, std::to_string(order), (int32_t)order, 0);
    }
    // Includes a tick at exactly model.frames when the show lasts a whole number of seconds.
    for (int64_t s = 0; s * kFramesPerSecond <= model.frames; s++) {
        double x = (double)(s * kFramesPerSecond);
        add(TimelineItemKind::SecondTick, x, 0, x, 1, std::to_string(s) + " s", (int32_t)s, 0);
    }
    for (size_t i = 0; i < model.bars.size(); i++) {
        const TimelineBar& bar = model.bars[i];
        // bar.row counts from the first row lane.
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

    double next = layout.tracksLane;  // where the next track's lane begins
    for (size_t i = 0; i < model.tracks.size(); i++) {
        const SyncTrack& track = model.tracks[i].track;
        double lane = next;
        next += TrackLaneHeight(view, track);
        add(TimelineItemKind::TrackLane, 0, lane, end, next, track.name, (int32_t)i, track.line);
        bool folded = view.foldedTracks.count(track.name) > 0;
        // back() is the TrackLane just added.
        layout.items.back().folded = folded;
        if (folded) continue;
        // Hits tracks draw from hits, not keys, so they are tested before the empty-keys skip.
        // Folded lanes get only their TrackLane item.
        if (track.kind == SyncTrack::Kind::Hits) LayOutHitsTrack(adder, track, (int32_t)i, lane, end);
        else if (track.keys.empty()) continue;
        else if (track.kind == SyncTrack::Kind::Colour) LayOutColourTrack(adder, track, (int32_t)i, lane, end);
        else LayOutNumberTrack(adder, track, (int32_t)i, lane, end);
    }

    // Each channel's lane; a note goes in its channel's lane unless folded.
    int32_t channels = ChannelCount(model);
    // Indexed by channel from 1; slot 0 is unused and -1 marks a folded channel.
    std::vector<double> noteLaneTop((size_t)channels + 1, -1);
    double lane = layout.notesLane;
    for (int32_t channel = 1; channel <= channels; channel++) {
        bool folded = view.foldedChannels.count(channel) > 0;
        add(TimelineItemKind::NoteLane, 0, lane, end, lane + NoteLaneHeight(view, channel), std::to_string(channel),
            channel, 0);
        layout.items.back().folded = folded;
        if (!folded) noteLaneTop[(size_t)channel] = lane;
        lane += NoteLaneHeight(view, channel);
    }
    if (channels > 0) {
        const std::vector<MusicNote>& notes = model.music->notes;
        for (size_t i = 0; i < notes.size(); i++) {
            const MusicNote& note = notes[i];
            // Notes on channels out of range or on folded channels are left out.
            if (note.channel < 1 || note.channel > channels || noteLaneTop[(size_t)note.channel] < 0) continue;
            double top = noteLaneTop[(size_t)note.channel];
            double x = FrameX(note.time);
            adder.Add(TimelineItemKind::Note, x, top, x, top + kNoteLaneHeight, (int32_t)i, 0, note.channel).colour =
                InstrumentColour(note.instrument);
        }
    }
    // The playhead spans every lane and is added last so it draws over everything.
    if (playhead >= 0) add(TimelineItemKind::Playhead, (double)playhead, 0, (double)playhead, layout.lanes, "", -1, 0);
    return layout;
}

TimelineHit HitTimeline(const TimelineLayout& layout, double x, double y, double slack) {
    TimelineHit hit;
    // x rounded to the nearest frame and kept within 0 to frames - 1; a show of 0 frames gives 0.
    hit.frame = std::clamp<int64_t>(std::llround(x), 0, std::max<int64_t>(0, layout.frames - 1));
    // In a track's or a note lane: its nearest key (within 5 pixels: a key is
    // a handle to grab) or note (within 3: notes lie close together), else
    // the lane.
    int32_t lane = -1;
    // Lanes do not overlap, so at most one lane holds y.
    for (size_t i = 0; i < layout.items.size(); i++) {
        const TimelineItem& item = layout.items[i];
        if ((item.kind == TimelineItemKind::TrackLane || item.kind == TimelineItemKind::NoteLane) && y >= item.y0 &&
            y < item.y1)
            lane = (int32_t)i;
    }
    if (lane >= 0) {
        const TimelineItem& found = layout.items[(size_t)lane];
        bool track = found.kind == TimelineItemKind::TrackLane;
        // slack is frames per host pixel, so this is 5 or 3 pixels in frame units.
        double nearest = slack * (track ? 5 : 3);
        hit.item = lane;
        for (size_t i = 0; i < layout.items.size(); i++) {
            const TimelineItem& item = layout.items[i];
            // Keys and notes are matched to the lane by owner: a key's owner is the track index, a
            // note's owner is its channel, and the lane's index holds the same.
            bool mine = track ? item.kind == TimelineItemKind::Key && item.owner == found.index
                              : item.kind == TimelineItemKind::Note && item.owner == found.index;
            double distance = std::fabs(item.x0 - x);
            if (mine && distance <= nearest &&
                (layout.items[(size_t)hit.item].kind == found.kind || distance < nearest)) {
                hit.item = (int32_t)i;
                nearest = distance;
            }
        }
        return hit;
    }
    // Outside the track and note lanes, marks are caught within 4 pixels and bars by their
    // rectangles.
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
            // The first bar whose widened rectangle holds x wins at once.
            if (x >= item.x0 && x <= std::max(item.x1, item.x0 + slack * 2)) {
                hit.item = (int32_t)i;
                return hit;
            }
        }
    }
    // item stays -1 when nothing is under the point; frame is set either way.
    return hit;
}
