// The studio as the browser runs it (studio.html): the show's script in an
// editor beside its picture, each edit reloaded at the frame on screen. The
// page has put the archive into the module's file system before main runs.
// The start-up is the one every entry takes (OpenShow) and the preview core
// (PreviewCore) does all the show's work, as in the native --watch window:
// this host only feeds it the page's requests and the wall clock, puts its
// frames on the canvas and tells the page the status and the timeline.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Base/OpenShow.h"
#include "Base/Platform/backends.h"
#include "Base/Platform/web/display-web.h"
#include "Base/Platform/web/sound-web.h"
#include "Base/Platform/web/studio-page.h"
#include "Base/Platform/web/web-page.h"
#include "Base/PreviewCore.h"
#include "Base/RunClock.h"
#include "Base/System/bigfile-writer.h"
#include "Base/System/File.h"
#include "Base/System/bigfile.h"
#include "Base/System/layer.h"
#include "Base/System/memory.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"
#include "Base/TimelineLayout.h"

namespace {

// At most this many show frames in one display refresh.
constexpr int32_t kMaxFramesPerRefresh = 4;

// ---- JSON for the page --------------------------------------------------------

// The show's texts are Latin-1 bytes: each byte becomes the character of
// that code, so the page sees what the loader read.
void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += (char)c;
        }
    }
    out += '"';
}

void AppendField(std::string& out, const char* name, int64_t value) {
    out += '"';
    out += name;
    out += "\":";
    out += std::to_string(value);
    out += ',';
}

void AppendField(std::string& out, const char* name, const std::string& value) {
    out += '"';
    out += name;
    out += "\":";
    AppendJsonString(out, value);
    out += ',';
}

// Exact enough for a key's time to a microsecond and a lane's fraction.
void AppendNumber(std::string& out, const char* name, double value) {
    char text[40];
    snprintf(text, sizeof text, "\"%s\":%.10g,", name, value);
    out += text;
}

void AppendColour(std::string& out, const char* name, double value) {
    char text[16];
    snprintf(text, sizeof text, "#%06X", (unsigned)value & 0xFFFFFFu);
    AppendField(out, name, std::string(text));
}

// Ends an object or array begun by the caller, dropping a trailing comma.
void Close(std::string& out, char bracket) {
    if (out.back() == ',') out.pop_back();
    out += bracket;
}

std::string StateJson(const PreviewCore& core) {
    PreviewStatus status = core.Status();
    std::string out = "{";
    AppendField(out, "frame", status.frame);
    out += "\"time\":" + std::to_string(status.time) + ",";
    out += std::string("\"paused\":") + (status.paused ? "true," : "false,");
    AppendField(out, "order", status.order);
    AppendField(out, "row", status.row);
    out += "\"effects\":[";
    for (const std::string& name : status.effects) {
        AppendJsonString(out, name);
        out += ',';
    }
    Close(out, ']');
    out += ',';
    // The fault in the --check wording, and the script line it names.
    AppendField(out, "fault", status.fault.Text());
    AppendField(out, "faultLine", status.fault.line);
    AppendField(out, "loopStart", status.loopStart);
    AppendField(out, "loopEnd", status.loopEnd);
    AppendField(out, "lastFrame", status.lastFrame);
    AppendField(out, "status", core.StatusText());
    Close(out, '}');
    return out;
}

// The tracks as lumoraStudio.tracks() gives them (docs/web.md).
void AppendTracks(std::string& out, const TimelineModel& model) {
    static const char* const kTrackKinds[] = {"number", "colour", "hits"};
    out += "\"tracks\":[";
    for (const TimelineTrack& lane : model.tracks) {
        const SyncTrack& track = lane.track;
        out += '{';
        AppendField(out, "name", track.name);
        AppendField(out, "kind", kTrackKinds[(int)track.kind]);
        AppendField(out, "line", track.line);
        // The range its followed parameters take (a number key dragged in
        // value stays in it); left out when unbounded.
        if (track.kind == SyncTrack::Kind::Number && std::isfinite(lane.low) && std::isfinite(lane.high)) {
            AppendNumber(out, "low", lane.low);
            AppendNumber(out, "high", lane.high);
        }
        if (track.kind == SyncTrack::Kind::Hits) {
            AppendField(out, "channel", track.channel);
            AppendField(out, "instrument", track.instrument);
            AppendNumber(out, "peak", track.peak);
            AppendNumber(out, "decay", track.decay);
        }
        out += "\"keys\":[";
        for (size_t i = 0; i < track.keys.size(); i++) {
            const TrackKey& key = track.keys[i];
            out += '{';
            AppendNumber(out, "time", key.time);
            AppendField(out, "frame", FrameAtOrAfter(key.time));
            if (lane.keyOrders[i] >= 0) {
                AppendField(out, "order", lane.keyOrders[i]);
                AppendField(out, "row", lane.keyRows[i]);
            } else {
                out += "\"order\":null,\"row\":null,";
            }
            if (track.kind == SyncTrack::Kind::Colour) AppendColour(out, "value", key.value);
            else AppendNumber(out, "value", key.value);
            AppendField(out, "interpolation", InterpolationName(key.interpolation));
            AppendField(out, "line", key.line);
            Close(out, '}');
            out += ',';
        }
        Close(out, ']');
        Close(out, '}');
        out += ',';
    }
    Close(out, ']');
    out += ',';
}

// The music's notes and rows, sent once per module: {channels, notes:
// [[time, frame, order, row, channel, instrument, note, colour]], rows:
// [[time, order, row, first]]}, arrays for their number.
std::string MusicJson(const MusicNotes* given) {
    static const MusicNotes kNone;
    const MusicNotes* music = given ? given : &kNone;
    std::string out = "{";
    AppendField(out, "channels", music->channels);
    out += "\"notes\":[";
    char text[160];
    for (const MusicNote& note : music->notes) {
        snprintf(text, sizeof text, "[%.10g,%lld,%d,%d,%d,%d,%d,%u],", note.time, (long long)FrameAtOrAfter(note.time),
                 note.order, note.row, note.channel, note.instrument, note.note, InstrumentColour(note.instrument));
        out += text;
    }
    Close(out, ']');
    out += ",\"rows\":[";
    for (const MusicRow& row : music->rows) {
        snprintf(text, sizeof text, "[%.10g,%d,%d,%d],", row.time, row.order, row.row, row.first ? 1 : 0);
        out += text;
    }
    Close(out, ']');
    Close(out, '}');
    return out;
}

std::string TimelineJson(const TimelineModel& model, const TimelineLayout& layout) {
    std::string out = "{";
    AppendField(out, "frames", model.frames);
    out += "\"patternFrames\":[";
    for (int64_t frame : model.patternFrames) out += std::to_string(frame) + ",";
    Close(out, ']');
    out += ",\"rows\":[";
    for (int32_t priority : model.rows) out += std::to_string(priority) + ",";
    Close(out, ']');
    out += ",\"bars\":[";
    for (const TimelineBar& bar : model.bars) {
        out += '{';
        AppendField(out, "id", bar.id);
        AppendField(out, "name", bar.name);
        AppendField(out, "priority", bar.priority);
        AppendField(out, "row", bar.row);
        AppendField(out, "startFrame", bar.startFrame);
        AppendField(out, "endFrame", bar.endFrame);
        AppendField(out, "startLine", bar.startLine);
        AppendField(out, "endLine", bar.endLine);
        Close(out, '}');
        out += ',';
    }
    Close(out, ']');
    out += ",\"events\":[";
    for (const TimelineMark& mark : model.events) {
        out += '{';
        AppendField(out, "frame", mark.frame);
        AppendField(out, "firstLine", mark.firstLine);
        AppendField(out, "lastLine", mark.lastLine);
        AppendField(out, "timeLine", mark.timeLine);
        Close(out, '}');
        out += ',';
    }
    Close(out, ']');
    out += ',';
    AppendTracks(out, model);
    // The core's layout of it, which the page draws (without the playhead:
    // the page moves it with the state, and without the notes: the page has
    // their list, sent once per module, and puts each in its channel's lane).
    // What a click hits, the core answers (Studio::Hit).
    static const char* const kKinds[] = {"row",      "patternTick", "secondTick", "bar",  "label",    "mark", "playhead",
                                         "trackLane", "curve",      "band",       "key", "noteLane", "note"};
    out += "\"layout\":{";
    AppendField(out, "frames", layout.frames);
    AppendNumber(out, "lanes", layout.lanes);
    AppendNumber(out, "tracksLane", layout.tracksLane);
    AppendNumber(out, "notesLane", layout.notesLane);
    out += "\"items\":[";
    for (const TimelineItem& item : layout.items) {
        if (item.kind == TimelineItemKind::Note) continue;
        out += '{';
        AppendField(out, "kind", kKinds[(int)item.kind]);
        AppendNumber(out, "x0", item.x0);
        AppendNumber(out, "y0", item.y0);
        AppendNumber(out, "x1", item.x1);
        AppendNumber(out, "y1", item.y1);
        if (!item.text.empty()) AppendField(out, "text", item.text);
        AppendField(out, "index", item.index);
        AppendField(out, "line", item.line);
        if (item.owner >= 0) AppendField(out, "owner", item.owner);
        if (item.folded) out += "\"folded\":true,";
        if (item.kind == TimelineItemKind::Band || item.kind == TimelineItemKind::Key)
            AppendColour(out, "colour", item.colour);
        Close(out, '}');
        out += ',';
    }
    Close(out, ']');
    Close(out, '}');
    Close(out, '}');
    return out;
}

// ---- the studio ---------------------------------------------------------------

class Studio : public StudioRequests {
public:
    // Frame k shows script time k / 70, as in a --headless run: the preview
    // core's clock, chosen before the show is loaded.
    RunClock clock{ClockSource::Frames};
    std::unique_ptr<OpenShow> show;
    std::unique_ptr<PreviewCore> core;
    TimelineView view;

    // The edits are kept under their MemberName, as the core keeps them: a
    // member has one edit whatever the page's spelling of its name.
    void SetFile(const std::string& name, const std::string& bytes) override {
        edits[MemberName(name)] = bytes;
        core->SetFile(name, bytes);
    }
    void RemoveFile(const std::string& name) override {
        edits.erase(MemberName(name));
        core->RemoveFile(name);
    }
    void Reload() override {
        core->Reload();
        Publish();
    }
    void Seek(int64_t frame) override {
        core->SeekTo(frame);
        Publish();
    }
    void SetPaused(bool paused) override {
        core->SetPaused(paused);
        Publish();
    }
    void StepFrames(int32_t count) override {
        core->StepFrames(count);
        Publish();
    }
    void SeekBeat(int32_t direction) override {
        core->SeekBeat(direction);
        Publish();
    }
    void SeekPattern(int32_t direction) override {
        core->SeekPattern(direction);
        Publish();
    }
    void GoToStart() override {
        core->GoToStart();
        Publish();
    }
    void MarkLoop() override {
        core->MarkLoop();
        Publish();
    }
    void SetLoop(int64_t from, int64_t to) override {
        core->SetLoop(from, to);
        Publish();
    }
    void WantNotes() override {
        core->WantNotes();
        Publish();
    }
    void FoldTrack(const std::string& name, bool folded) override {
        if (folded) view.foldedTracks.insert(name);
        else view.foldedTracks.erase(name);
        Publish();
    }
    void FoldChannel(int32_t channel, bool folded) override {
        if (folded) view.foldedChannels.insert(channel);
        else view.foldedChannels.erase(channel);
        Publish();
    }
    int32_t Hit(double x, double y, double slack) override {
        TimelineHit hit = HitTimeline(sentLayout, x, y, slack);
        if (hit.item < 0) return -1;
        const TimelineItem& item = sentLayout.items[(size_t)hit.item];
        if (item.kind == TimelineItemKind::Note) return -2 - item.index;
        // Its place in the page's list, which leaves the notes out.
        int32_t sent = 0;
        for (int32_t i = 0; i < hit.item; i++)
            if (sentLayout.items[(size_t)i].kind != TimelineItemKind::Note) sent++;
        return sent;
    }

    bool ReadMember(const std::string& name, std::string* bytes) override {
        auto edit = edits.find(MemberName(name));
        if (edit != edits.end()) {
            *bytes = edit->second;
            return true;
        }
        return ReadShipped(MemberName(name), bytes);
    }

    // The archive's members in their order, each replaced by its edit, then
    // the added files in name order.
    bool PackArchive(std::vector<unsigned char>* archive, std::string* error) override {
        std::vector<BigfileMember> members;
        std::map<std::string, std::string> added = edits;
        Bigfile* shipped = show->Archive();
        for (int32_t i = 0; shipped && i < shipped->EntryCount(); i++) {
            std::string name = shipped->Entry(i)->name;
            std::string bytes;
            auto edit = added.find(MemberName(name));
            if (edit != added.end()) {
                bytes = edit->second;
                added.erase(edit);
            } else {
                ReadShipped(name, &bytes);
            }
            members.push_back(BigfileMember{name, std::vector<unsigned char>(bytes.begin(), bytes.end())});
        }
        for (const auto& [name, bytes] : added)
            members.push_back(BigfileMember{name, std::vector<unsigned char>(bytes.begin(), bytes.end())});
        return WriteBigfile(members, archive, error);
    }

    std::string MembersJson() {
        std::string out = "[";
        Bigfile* shipped = show->Archive();
        for (int32_t i = 0; shipped && i < shipped->EntryCount(); i++) {
            out += '{';
            AppendField(out, "name", std::string(shipped->Entry(i)->name));
            AppendField(out, "size", shipped->Entry(i)->size);
            Close(out, '}');
            out += ',';
        }
        Close(out, ']');
        return out;
    }

    // Once per display refresh: the frames due by then (70 a second, whatever
    // the display's rate; a page that was in the background skips ahead).
    void Step() {
        double now = StudioWallSeconds();
        for (int32_t i = 0; i < kMaxFramesPerRefresh && core->Tick(now); i++) {
        }
        Publish();
    }

    // What changed goes to the canvas and the page.
    void Publish() {
        if (core->PictureVersion() != sentPicture) {
            sentPicture = core->PictureVersion();
            gDisplay.Present();
            FlushToCanvas();
        }
        if (core->Timeline().music != sentMusic) {
            sentMusic = core->Timeline().music;
            SendStudioMusic(MusicJson(sentMusic.get()));
        }
        if (core->TimelineVersion() != sentTimeline || view != sentView) {
            sentTimeline = core->TimelineVersion();
            sentView = view;
            sentLayout = LayOutTimeline(core->Timeline(), -1, view);
            SendStudioTimeline(TimelineJson(core->Timeline(), sentLayout));
        }
        std::string state = StateJson(*core);
        if (state != sentState) {
            sentState = state;
            SendStudioState(state);
        }
    }

private:
    // A member as shipped in the archive; false (and empty) when it has none.
    bool ReadShipped(const std::string& name, std::string* bytes) {
        bytes->clear();
        Bigfile* shipped = show->Archive();
        if (!shipped || name.size() >= kBigfileNameSize) return false;
        char lookup[kBigfileNameSize];
        snprintf(lookup, sizeof lookup, "%s", name.c_str());
        int32_t size = shipped->MemberSize(lookup);
        if (size <= 0) return false;
        unsigned char* data = shipped->ReadMember(lookup);
        bytes->assign(reinterpret_cast<const char*>(data), (size_t)size);
        MEM_FREE(data);
        return true;
    }

    std::map<std::string, std::string> edits;  // as given to the core, by MemberName
    int64_t sentPicture = -1;
    int32_t sentTimeline = -1;
    TimelineView sentView;
    TimelineLayout sentLayout;  // as the page draws it, for its clicks
    std::shared_ptr<const MusicNotes> sentMusic;
    std::string sentState;
};

Studio* gStudio = nullptr;

void StepStudio() { gStudio->Step(); }

}  // namespace

int main() {
    // Until the core runs the show, a fault ends the page, as in index.html.
    SetFatalErrorBox(ShowPageFault);

    gStudio = new Studio();
    Studio& studio = *gStudio;
    DisplayOptions options;
    studio.show = std::make_unique<OpenShow>("/" + StudioArchiveName(), std::vector<std::string>(), true, options,
                                             CreateWebDisplay(), CreateWebSound());
    studio.core = std::make_unique<PreviewCore>(studio.show->GetSound(), studio.show->Archive(),
                                                studio.show->ArchiveName().c_str(), ReadMusicMarks);
    // The studio opens paused on the first frame: the music may only start
    // from the author's click (play).
    ShowFault error;
    if (!studio.core->Start(0, &error)) {
        ShowStudioFault(error.Text());
        return 0;
    }
    studio.core->SetPaused(true);
    studio.show->GetSound()->Start();
    SendStudioMembers(studio.MembersJson());
    studio.Publish();
    ServeStudioPage(&studio, StepStudio);
    SendStudioReady();
    return 0;
}
