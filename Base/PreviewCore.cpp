#include "Base/PreviewCore.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Base/FrameLoop.h"
#include "Base/OpenShow.h"
#include "Base/ShowCheck.h"
#include "Base/ShowFiles.h"
#include "Base/System/File.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/bigfile.h"
#include "Base/System/controller.h"
#include "Base/System/fx-processor.h"
#include "Base/System/layer.h"
#include "Base/System/music-clock.h"
#include "Base/System/random.h"
#include "Base/System/resource.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"
#include "effects/run-state.h"

namespace {

// The run-wide state back to where a new process starts: no key listener,
// no effect, no script, no resource, no animation, the effects' shared state
// at its start values, nothing queued with the 3D renderer, the one random
// sequence from its seed, the clock at frame 0. The effects are ended before
// their shared state is reset.
void FreshStart() {
    gKeyboard.ResetRun();
    gFxProcessor.ResetRun();
    gResourceManager.ResetRun();
    gAnimationList.ResetRun();
    ResetEffectRunState();
    if (FlatRenderer* renderer = gDisplay.Renderer()) renderer->ResetRun();
    SeedRand(1);
    Clock::SetVirtualFrames(0);
}

}  // namespace

PreviewCore::PreviewCore(Sound* sound, Bigfile* archive, const char* archiveName, MusicMarksReader readMarks)
    : sound(sound), archive(archive), archiveName(archiveName), readMarks(readMarks) {}

PreviewCore::~PreviewCore() {
    if (hostKeys) gKeyboard.RemoveListener(hostKeys);
    gKeyboard.RemoveListener(this);
    ClearMemoryFiles();
}

void PreviewCore::SetFile(const std::string& name, const std::string& bytes) { edits[MemberName(name)] = bytes; }

void PreviewCore::RemoveFile(const std::string& name) { edits.erase(MemberName(name)); }

// The file layer sees exactly these in-memory files.
void PreviewCore::UseFiles(const std::map<std::string, std::string>& files) {
    ClearMemoryFiles();
    for (const auto& [name, bytes] : files) SetMemoryFile(name.c_str(), bytes.data(), (int32_t)bytes.size());
}

int64_t PreviewCore::LastPatternFrame() const {
    return marks.patternStarts.empty() ? 0 : FrameAtOrAfter(marks.patternStarts.back());
}

// A fresh start, as if the program had just begun, with the core's own key
// listener first.
void PreviewCore::ResetRun() {
    FreshStart();
    if (hostKeys) gKeyboard.AddListener(hostKeys);
    gKeyboard.AddListener(this);
    // The run's frames: as a --headless run's, the last one shown even when
    // a seek runs up past it; the host's wall clock says when one is due.
    FrameLoopSettings settings;
    settings.clock = &clock;
    settings.pacing = Pacing::Host;
    settings.lastFrameShown = true;
    loop = std::make_unique<FrameLoop>(settings);
    loop->Begin();
    shown = -1;
    lastFrame = -1;
    authorKeys = false;
    loaded = false;
}

void PreviewCore::SetHostKeys(KeyListener* listener) {
    if (hostKeys) gKeyboard.RemoveListener(hostKeys);
    hostKeys = listener;
    // Before the core's: the listeners are called in the order they came.
    gKeyboard.RemoveListener(this);
    if (hostKeys) gKeyboard.AddListener(hostKeys);
    gKeyboard.AddListener(this);
}

// Loads the show from the files the file layer sees now: the music (when it
// changed) and the script. false with the fault in *error.
bool PreviewCore::LoadShow(ShowFault* error) {
    ResetRun();
    try {
        FatalErrorGuard unwind;
        std::string module = ReadShowModule();
        if (module != moduleBytes) {
            // A refused module leaves the player without one.
            moduleBytes.clear();
            musicNotes.reset();
            if (!sound->LoadModule(module.data(), (int32_t)module.size()))
                FatalFault(ShowFault{kModuleName, 0, kModuleRefused});
            moduleBytes = module;
            musicNotes.reset();
            marks = MusicMarks();
            if (readMarks && !readMarks(moduleBytes.data(), (int32_t)moduleBytes.size(), &marks)) marks = MusicMarks();
        }
        // Events placed on the music ask this module's clock.
        gFxProcessor.SetMusicClock(sound->Music());
        // The note lanes' list, made once per module (the walk is the one
        // HITS tracks ask for, kept by the clock).
        if (notesWanted && !musicNotes && sound->Music())
            musicNotes = std::make_shared<const MusicNotes>(sound->Music()->Notes());
        LoadShowScript();
        loadedTimeline = BuildTimeline();
    } catch (const ShowFault& f) {
        *error = f;
        return false;
    }
    loaded = true;
    return true;
}

// Loads the show and runs it unseen up to frame (or its last), drawing that
// one. false with the fault when either fails.
bool PreviewCore::ReplayTo(int64_t frame, ShowFault* error) {
    if (!LoadShow(error)) return false;
    try {
        FatalErrorGuard unwind;
        RunTo(frame);
    } catch (const ShowFault& f) {
        *error = f;
        loaded = false;
        return false;
    }
    return true;
}

bool PreviewCore::Start(int64_t frame, ShowFault* error) {
    reloads = 0;
    UseFiles(edits);
    try {
        FatalErrorGuard unwind;
        PinScript();
    } catch (const ShowFault& f) {
        *error = f;
        return false;
    }
    if (!ReplayTo(frame < 0 ? 0 : frame, error)) return false;
    KeepAsGood();
    if (lastFrame >= 0 && shown >= lastFrame) paused = true;
    SyncMusic();
    return true;
}

// The script as the file layer gives it now becomes an in-memory file, so
// that the check, the load and the last good show all read the same bytes
// (an editor may save again meanwhile). A fault is fatal: the caller guards.
void PreviewCore::PinScript() {
    pinnedScript = ReadShowScriptBytes();
    SetMemoryFile(kScriptName, pinnedScript.data(), (int32_t)pinnedScript.size());
}

// The show just loaded and replayed is the one to come back to.
void PreviewCore::KeepAsGood() {
    goodFiles = edits;
    goodFiles[kScriptName] = pinnedScript;
    goodFiles[kModuleName] = moduleBytes;
    haveGoodShow = true;
    timeline = loadedTimeline;
    timelineVersion++;
}

void PreviewCore::WantNotes() {
    if (notesWanted) return;
    notesWanted = true;
    // The module of the show on screen is the one the player holds (a reload
    // that failed keeps it).
    if (!musicNotes && sound && sound->Music() && haveGoodShow)
        musicNotes = std::make_shared<const MusicNotes>(sound->Music()->Notes());
    timeline.music = loadedTimeline.music = musicNotes;
    timelineVersion++;
}

// One frame of the run, through the one frame step.
void PreviewCore::RunFrame() {
    loop->Step();
    shown = loop->FramesRun() - 1;
    if (loop->LastOfShow()) lastFrame = shown;
}

int64_t PreviewCore::RunTo(int64_t frame) {
    // The replay sees none of the author's keys: the window's events wait.
    // Its frames before `frame` run unseen, as --start's run-up does.
    KeySource* keySource = gDisplay.WindowHandle();
    gKeyboard.Init(nullptr);
    loop->RunUpTo(FrameTime(frame));
    while (shown < frame && (lastFrame < 0 || shown < lastFrame)) RunFrame();
    gKeyboard.Init(keySource);
    pictureVersion++;
    return shown;
}

void PreviewCore::SyncMusic() {
    sound->Play(FrameTime(shown < 0 ? 0 : shown));
    sound->Pause(paused);
    pacingReset = true;
}

void PreviewCore::SeekTo(int64_t frame) {
    if (frame < 0) frame = 0;
    if (lastFrame >= 0 && frame > lastFrame) frame = lastFrame;
    if (frame == shown && loaded) return;
    if (!haveGoodShow) return;
    // Forward from where the show stands gives the same frames as a fresh
    // start, unless the author's keys moved it. A replay plays the show on
    // screen, whatever the files say now.
    ShowFault error;
    bool ok;
    if (frame < shown || authorKeys || !loaded) {
        UseFiles(goodFiles);
        ok = ReplayTo(frame, &error);
        UseFiles(edits);
    } else {
        try {
            FatalErrorGuard unwind;
            RunTo(frame);
            ok = true;
        } catch (const ShowFault& f) {
            error = f;
            loaded = false;
            ok = false;
        }
    }
    if (!ok) {
        Report(error);
        paused = true;
    }
    if (lastFrame >= 0 && shown >= lastFrame) paused = true;
    SyncMusic();
}

bool PreviewCore::Reload() {
    reloads++;
    int64_t target = shown < 0 ? 0 : shown;
    // The check, as --check makes it, in this process: it loads the script
    // and creates every declared effect once. The replay's fresh start then
    // takes away whatever it left behind.
    std::vector<ShowFault> faults;
    ResetRun();
    UseFiles(edits);
    {
        FatalErrorGuard unwind;
        try {
            if (archive) {
                // A rebuilt archive has a new directory.
                archive->Close();
                archive->Open(archiveName);
            }
            PinScript();
            faults = FindShowFaults();
        } catch (const ShowFault& f) {
            faults.push_back(f);
        }
    }
    bool ok = faults.empty();
    if (ok) {
        // Found only by loading or playing (the music, a fault while it runs).
        ShowFault error;
        ok = ReplayTo(target, &error);
        if (!ok) faults.push_back(error);
    }
    if (ok) {
        KeepAsGood();
        fault = ShowFault();
    } else {
        for (const ShowFault& f : faults) fprintf(stderr, "%s\n", f.Text().c_str());
        fault = faults.front();
        // The last good show comes back at the same frame. When it cannot
        // (the archive was damaged or went away meanwhile), that is what
        // stops the preview now.
        if (haveGoodShow) {
            UseFiles(goodFiles);
            ShowFault again;
            if (!ReplayTo(target, &again)) {
                Report(again);
                paused = true;
            }
        }
    }
    UseFiles(edits);
    // The edited show ends before the author's frame: it stops on its last.
    if (lastFrame >= 0 && shown >= lastFrame) paused = true;
    SyncMusic();
    return ok;
}

// The fault on screen from now on, and on stderr.
void PreviewCore::Report(const ShowFault& found) {
    fault = found;
    fprintf(stderr, "%s\n", fault.Text().c_str());
}

void PreviewCore::SetPaused(bool pause) {
    if (!pause && (!loaded || (lastFrame >= 0 && shown >= lastFrame))) pause = true;  // nothing after the last frame
    if (pause == paused) return;
    paused = pause;
    if (paused) sound->Pause(true);
    else SyncMusic();
}

void PreviewCore::SetLoop(int64_t from, int64_t to) {
    if (from < 0 || to <= from) {
        loopStart = loopEnd = -1;
        return;
    }
    loopStart = from;
    loopEnd = to;
}

bool PreviewCore::OnKey(int32_t, int32_t pressed, float) {
    // A key that reaches the show may move it: a later forward seek replays.
    if (pressed) authorKeys = true;
    return true;
}

bool PreviewCore::PollKeys() { return gKeyboard.Poll() != -1; }

void PreviewCore::StepFrames(int64_t count) {
    if (paused) SeekTo(shown + count);
}

void PreviewCore::SeekBeat(int32_t direction) { SeekMark(marks.beats, direction); }
void PreviewCore::SeekPattern(int32_t direction) { SeekMark(marks.patternStarts, direction); }

// To the first mark after the frame shown, or the last one before it (the
// start when there is none); forward past the last mark: nothing.
void PreviewCore::SeekMark(const std::vector<double>& list, int32_t direction) {
    int64_t target = -1;
    if (direction > 0) {
        for (double t : list)
            if (FrameAtOrAfter(t) > shown) {
                target = FrameAtOrAfter(t);
                break;
            }
    } else {
        for (double t : list)
            if (FrameAtOrAfter(t) < shown) target = FrameAtOrAfter(t);
        if (target < 0) target = 0;
    }
    if (target >= 0) SeekTo(target);
}

void PreviewCore::MarkLoop() {
    if (loopStart < 0) {
        loopStart = shown;
    } else if (loopEnd < 0) {
        loopEnd = shown;
        if (loopEnd < loopStart) std::swap(loopStart, loopEnd);
        if (loopEnd == loopStart) loopStart = loopEnd = -1;
    } else {
        loopStart = loopEnd = -1;
    }
}

bool PreviewCore::Tick(double now) {
    if (paused || !loaded) return false;
    if (pacingReset) {
        loop->RestartPacing(now);
        pacingReset = false;
    }
    // One frame a call; a host held up catches up call by call.
    if (loop->FramesDue(now, std::numeric_limits<int32_t>::max()) == 0) return false;
    if (loopEnd >= 0 && shown >= loopEnd) {
        SeekTo(loopStart);
        return true;
    }
    if (lastFrame >= 0 && shown >= lastFrame) {
        paused = true;
        sound->Pause(true);
        return false;
    }
    try {
        FatalErrorGuard unwind;
        RunFrame();
    } catch (const ShowFault& f) {
        Report(f);
        loaded = false;
        paused = true;
        sound->Pause(true);
    }
    pictureVersion++;
    frameInterval = now - lastDrawnAt;
    lastDrawnAt = now;
    return true;
}

PreviewStatus PreviewCore::Status() const {
    PreviewStatus status;
    status.frame = shown;
    status.time = FrameTime(shown < 0 ? 0 : shown);
    status.paused = paused;
    // The music's order and row: the last row begun at or before the time,
    // by the module's own clock.
    if (MusicClock* music = gFxProcessor.Music()) music->PositionAt(status.time, &status.order, &status.row);
    for (int32_t i = 0; i < gFxProcessor.InstanceCount(); i++) status.effects.push_back(gFxProcessor.InstanceAt(i)->name);
    status.fault = fault;
    status.loopStart = loopStart;
    status.loopEnd = loopEnd;
    status.lastFrame = lastFrame;
    return status;
}

std::string PreviewCore::StatusText() const {
    PreviewStatus status = Status();
    double time = status.time;
    char head[160];
    snprintf(head, sizeof head, "%d:%05.2f f%lld %02d:%02d %4.1fms%s", (int)(time / 60), time - 60 * (int)(time / 60),
             (long long)status.frame, status.order, status.row, frameInterval * 1000, paused ? " paused" : "");
    std::string text = head;
    for (size_t i = 0; i < status.effects.size(); i++) text += (i ? "," : " ") + status.effects[i];
    return text;
}
