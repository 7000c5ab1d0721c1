#include "Base/PreviewCore.h"

#include <algorithm>
#include <cstdio>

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
    gKeyboard.AddListener(this);
    shown = -1;
    lastFrame = -1;
    finishing = false;
    authorKeys = false;
    loaded = false;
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
            if (!sound->LoadModule(module.data(), (int32_t)module.size()))
                FatalFault(ShowFault{kModuleName, 0, kModuleRefused});
            moduleBytes = module;
            marks = MusicMarks();
            if (readMarks && !readMarks(moduleBytes.data(), (int32_t)moduleBytes.size(), &marks)) marks = MusicMarks();
        }
        // Events placed on the music ask this module's clock.
        gFxProcessor.SetMusicClock(sound->Music());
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

// One frame of the headless timeline: the same steps, in the same order and
// with the same clock readings, as a --headless run's frame.
void PreviewCore::RunOneFrame(bool seen, bool nextSeen) {
    int64_t k = shown + 1;
    Clock::SetVirtualFrames(k);
    gKeyboard.Poll();
    if (gFxProcessor.IsFinished()) finishing = true;
    AdvanceShow(FrameTime(k));
    Clock::SetVirtualFrames(k + 1);
    // A frame of a replay that is not to be seen runs as a frame of
    // --start's run-up does (the effects' state steps, painted only where a
    // later frame can show it); the show's last frame is always painted. The
    // replay sees no keys, so its next frame can be told unseen ahead.
    int32_t rowLength;
    DrawShowFrame(seen || finishing, nextSeen ? -1.0 : FrameTime(k + 1), &rowLength);
    shown = k;
    if (finishing) lastFrame = k;
}

int64_t PreviewCore::RunTo(int64_t frame) {
    // The replay sees none of the author's keys: the window's events wait.
    KeySource* keySource = gDisplay.WindowHandle();
    gKeyboard.Init(nullptr);
    while (shown < frame && (lastFrame < 0 || shown < lastFrame)) RunOneFrame(shown + 1 == frame, shown + 2 >= frame);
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

bool PreviewCore::OnKey(int32_t code, int32_t pressed, float) {
    if (!pressed) return true;
    switch (code) {
    case kKeyP: case kKeyComma: case kKeyPeriod: case kKeyLeft: case kKeyRight: case kKeyPageUp:
    case kKeyPageDown: case kKeyHome: case kKeyL: case kKeyTab: case kKeyT: case kKeyF12:
        keys.push_back(code);
        return true;
    default:
        // Any other key may move the show: a later forward seek replays.
        authorKeys = true;
        return true;
    }
}

bool PreviewCore::PollKeys(std::vector<int32_t>* hostKeys) {
    keys.clear();
    bool goOn = gKeyboard.Poll() != -1;
    for (int32_t code : std::vector<int32_t>(keys)) {
        if (code == kKeyTab || code == kKeyT || code == kKeyF12) {
            if (hostKeys) hostKeys->push_back(code);
        } else {
            TransportKey(code);
        }
    }
    return goOn;
}

void PreviewCore::TransportKey(int32_t code) {
    switch (code) {
    case kKeyP:
        SetPaused(!paused);
        break;
    case kKeyComma:
        if (paused) SeekTo(shown - 1);
        break;
    case kKeyPeriod:
        if (paused) SeekTo(shown + 1);
        break;
    case kKeyLeft: case kKeyRight: case kKeyPageUp: case kKeyPageDown: {
        const std::vector<double>& list =
            (code == kKeyLeft || code == kKeyRight) ? marks.beats : marks.patternStarts;
        int64_t target = -1;
        if (code == kKeyRight || code == kKeyPageDown) {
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
        break;
    }
    case kKeyHome:
        SeekTo(0);
        break;
    case kKeyL:
        // The first press marks the start, the second the end, the third
        // clears the loop.
        if (loopStart < 0) {
            loopStart = shown;
        } else if (loopEnd < 0) {
            loopEnd = shown;
            if (loopEnd < loopStart) std::swap(loopStart, loopEnd);
            if (loopEnd == loopStart) loopStart = loopEnd = -1;
        } else {
            loopStart = loopEnd = -1;
        }
        break;
    }
}

bool PreviewCore::Tick(double now) {
    if (paused || !loaded) return false;
    if (pacingReset) {
        playSince = now;
        playFrom = shown;
        pacingReset = false;
    }
    double due = playSince + (double)(shown + 1 - playFrom) * kFrameSeconds;
    if (now < due) return false;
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
        RunOneFrame(true, true);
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
