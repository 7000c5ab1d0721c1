// The preview core: the author's view of the show, shared by the native
// --watch window (Base/Preview.cpp) and the browser's studio. It plays the
// show on the headless timeline (frame k reads script time k / 70, as in a
// --headless run), replays it from a fresh start up to any frame, seeks by
// frame, beat and pattern, pauses, steps and loops, and reloads it from
// changed files or in-memory edits at the frame on screen. A reload checks
// the show first, in this process, as --check does; a show with a fault is
// never played: the last good one goes on at the same frame and the fault is
// reported. The timeline model (bars, rows, event marks, pattern ruler) is
// built from the loaded show for the hosts to draw.
//
// The core runs on the frame counter: its frames are run by the one frame
// step (FrameLoop::Step) on a RunClock of ClockSource::Frames, which it holds
// for its life. Its host starts the run on that clock as well, before the
// show is loaded (OpenShow), so that every timer reads the frame counter.
//
// No platform call in here: a host feeds it the wall clock, the show's keys
// (through gKeyboard), the music's marks reader and the files, calls its
// transport verbs (pause, play, step, seek by frame, beat and pattern, the
// loop mark, go to start) from its own keys or buttons, and shows the frame
// buffer (gDisplay) after each call that drew.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Base/FrameLoop.h"
#include "Base/RunClock.h"
#include "Base/System/input.h"
#include "Base/System/music-clock.h"
#include "Base/System/sound.h"
#include "Base/System/sync-track.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"

class Bigfile;

// What the timeline shows, built from the loaded show: the sequencer's own
// declarations, events and ComputeTimeline, and the music's pattern starts.
struct TimelineBar {             // one effect instance's life
    int32_t id = 0;              // instance id (declaration)
    std::string name;            // effect name as declared
    int32_t priority = 0;        // layer priority (BasePriority + LayerBand)
    int32_t row = 0;             // index into TimelineModel::rows: where it is drawn
    int64_t startFrame = 0;      // frame its start command runs in
    int64_t endFrame = 0;        // frame its end command runs in; the show's frame count when never ended
    int32_t startLine = 0;       // script line of the start command
    int32_t endLine = 0;         // script line of the end command; 0: none
};
struct TimelineMark {            // one [EVENT] block
    int64_t frame = 0;           // frame it runs in on the untouched timeline
    int32_t firstLine = 0;       // its "[EVENT]" line
    int32_t lastLine = 0;        // its last line (the last command, else the time value)
    int32_t timeLine = 0;        // the line of its TIME word
};
// A sync track of the show, with where each of its keys lies in the music.
struct TimelineTrack {
    SyncTrack track;
    std::vector<int32_t> keyOrders, keyRows;  // per key: the row it starts on (the row's first
                                              // visit); -1 for a key off a row or without music
    // The values the live parameters it drives take (the ranges of every
    // FOLLOW of it, met); unbounded when it drives none.
    double low = -HUGE_VAL, high = HUGE_VAL;
};
struct TimelineModel {
    int64_t frames = 0;                  // the show's frame count (ShowFrameCount; without a
                                         // finish command: past the last event and pattern)
    std::vector<int64_t> patternFrames;  // first frame of each order-list entry in play order (index = order)
    std::vector<int32_t> rows;           // each row's layer priority, ascending; a priority has as
                                         // many rows as it has instances running at once
    std::vector<TimelineBar> bars;       // in the order their start commands run
    std::vector<TimelineMark> events;    // in the order they run
    std::vector<TimelineTrack> tracks;   // the script's sync tracks, in file order
    // The music's notes and rows, one list per module: a reload that keeps
    // the module keeps the same list (hosts compare the pointer). Null
    // without music.
    std::shared_ptr<const MusicNotes> music;
};

// Lays the bars out in rows (TimelineModel::rows, TimelineBar::row): by layer
// priority, overlapping instances of one priority on rows of their own.
void AssignRows(TimelineModel& model);

// The status facts of the frame on screen.
struct PreviewStatus {
    int64_t frame = -1;
    double time = 0;
    bool paused = false;
    int32_t order = 0, row = 0;          // music position at the frame
    std::vector<std::string> effects;    // running instances' names, in layer order
    ShowFault fault;                     // empty, or why the last reload or replay failed; its
                                         // Text() is the --check wording ("velmor.script, line 12: ...")
    int64_t loopStart = -1, loopEnd = -1;  // -1 when unset
    int64_t lastFrame = -1;              // -1 until known
};

// Reads the music's pattern and beat starts from the module's bytes; false
// when the player refuses them. The platform has one (ReadMusicMarks).
using MusicMarksReader = bool (*)(const void* bytes, int32_t size, MusicMarks* marks);

class PreviewCore : public KeyListener {
public:
    // The display, the renderer, the keyboard and the show's data must be set
    // up (OpenShow). sound: the music, not owned (a null sound is fine); the
    // core loads the module into it. archive/archiveName: when the show plays
    // from an archive file, it is re-opened at every reload; null when it plays
    // from data folders. readMarks: null gives no beats or patterns.
    PreviewCore(Sound* sound, Bigfile* archive = nullptr, const char* archiveName = nullptr,
                MusicMarksReader readMarks = nullptr);
    ~PreviewCore() override;
    PreviewCore(const PreviewCore&) = delete;
    PreviewCore& operator=(const PreviewCore&) = delete;

    // In-memory edits (the studio): the bytes replace, or add, the file or
    // archive member of that name (in any spelling: kept under its
    // MemberName, e.g. "velmor.script", "intro\\velmor.mod") from the next
    // Reload on. The
    // script exactly as the loader reads it (CR LF, Latin-1). RemoveFile drops
    // an edit.
    void SetFile(const std::string& name, const std::string& bytes);
    void RemoveFile(const std::string& name);

    // Loads the show, replays it unseen to `frame` (clamped to the last) and
    // draws it; paused when that is the last frame. false with the fault in
    // *error when the show cannot be loaded or played there.
    bool Start(int64_t frame, ShowFault* error);

    // The host's own keys: this listener is called first, before the core's
    // and the show's, from every fresh start on (the keyboard's listeners
    // are dropped at each). It stops the keys that are the host's; any key
    // it passes on may move the show. Not owned; null for none.
    void SetHostKeys(KeyListener* listener);

    // Polls the keyboard: the host's listener and the show's get their keys.
    // false once the run is to end (escape let go, the window closed).
    bool PollKeys();

    // The host's wall clock (seconds, rising): runs the frame that is due
    // (and the loop's jump back); true when a new frame was drawn.
    bool Tick(double now);

    // The files changed: checks the show (no copy of the process), replays it
    // from a fresh start to the frame shown. On a fault the last good show
    // keeps playing at the same frame, Status().fault says why, and false.
    // Should the last good show fail to replay as well (its archive gone or
    // damaged meanwhile), that failure is the fault, and the preview pauses.
    // Every fault goes to stderr too.
    bool Reload();

    // The transport verbs. Seeks keep the pause, and the music follows.
    // Seeks to an exact frame (clamped to the show).
    void SeekTo(int64_t frame);
    void SetPaused(bool paused);
    void Pause() { SetPaused(true); }
    void Play() { SetPaused(false); }
    // While paused: count frames on (negative: back).
    void StepFrames(int64_t count);
    // To the next (direction > 0) or the previous music beat or pattern
    // start; back past the first one: the show's start.
    void SeekBeat(int32_t direction);
    void SeekPattern(int32_t direction);
    void GoToStart() { SeekTo(0); }
    // The loop mark at the frame shown: the first marks the loop's start,
    // the second its end, the third clears the loop.
    void MarkLoop();
    // The loop: frames from..to play again and again; from < 0 clears it.
    void SetLoop(int64_t from, int64_t to);

    int64_t Frame() const { return shown; }
    bool Paused() const { return paused; }
    // The fault in the --check wording ("" when none), as the hosts show it.
    std::string Fault() const { return fault.Text(); }
    int32_t Reloads() const { return reloads; }
    const MusicMarks& Marks() const { return marks; }
    // The frame at which the music's last pattern starts (0 without music).
    int64_t LastPatternFrame() const;

    PreviewStatus Status() const;
    std::string StatusText() const;  // the native status line
    // Of the show on screen (the last good one).
    const TimelineModel& Timeline() const { return timeline; }
    // The music's notes in the timeline (its note lanes), from now on: the
    // walk of the whole song that finds them takes a while (seconds for a
    // long song), so a host asks once it shows them. Each module is walked
    // once; a reload that keeps it keeps them.
    void WantNotes();
    // Changes when a reload or seek changed the timeline (hosts redraw it).
    int32_t TimelineVersion() const { return timelineVersion; }
    // Changes whenever the frame buffer gets a new picture to present.
    int64_t PictureVersion() const { return pictureVersion; }

    bool OnKey(int32_t code, int32_t pressed, float value) override;

private:
    void ResetRun();
    bool LoadShow(ShowFault* error);
    bool ReplayTo(int64_t frame, ShowFault* error);
    void Report(const ShowFault& found);
    int64_t RunTo(int64_t frame);
    void RunFrame();
    void SeekMark(const std::vector<double>& marks, int32_t direction);
    void SyncMusic();
    TimelineModel BuildTimeline() const;  // of the show just loaded (PreviewTimeline.cpp)
    void UseFiles(const std::map<std::string, std::string>& files);
    void PinScript();
    void KeepAsGood();

    RunClock clock{ClockSource::Frames};
    std::unique_ptr<FrameLoop> loop;  // the run since the last fresh start
    Sound* sound;
    Bigfile* archive;
    const char* archiveName;
    MusicMarksReader readMarks;

    std::map<std::string, std::string> edits;      // SetFile's, for the next reload
    std::map<std::string, std::string> goodFiles;  // the edits, script and music of the show on screen
    std::string pinnedScript;  // the script as the last check and load read it
    bool haveGoodShow = false;

    KeyListener* hostKeys = nullptr;
    int64_t shown = -1;       // the frame on screen
    int64_t lastFrame = -1;   // the show's last frame once known
    bool paused = false;
    bool authorKeys = false;  // the author's keys reached the show since its fresh start
    bool loaded = false;      // a show is loaded and can run on
    int64_t loopStart = -1, loopEnd = -1;
    ShowFault fault;
    int32_t reloads = 0;
    std::string moduleBytes;  // the music as last loaded
    std::shared_ptr<const MusicNotes> musicNotes;  // its notes, once asked for
    bool notesWanted = false;
    MusicMarks marks;
    TimelineModel timeline;        // of the show on screen
    TimelineModel loadedTimeline;  // of the show last loaded
    int32_t timelineVersion = 0;
    int64_t pictureVersion = 0;

    bool pacingReset = true;  // the next Tick's time starts the pacing afresh
    double frameInterval = 0;  // wall seconds between the last two drawn frames
    double lastDrawnAt = 0;
};
