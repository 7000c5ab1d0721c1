#include "Base/Preview.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Base/FrameLoop.h"
#include "Base/FrameSinks.h"
#include "Base/Platform/backends.h"
#include "Base/ShowCheck.h"
#include "Base/ShowFiles.h"
#include "Base/ShowRun.h"
#include "Base/ShowStartup.h"
#include "Base/StopSignal.h"
#include "Base/System/File.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/bigfile.h"
#include "Base/System/controller.h"
#include "Base/System/display-backend.h"
#include "Base/System/font.h"
#include "Base/System/fx-processor.h"
#include "Base/System/layer.h"
#include "Base/System/memory.h"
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

// A fatal error while the preview loads or replays a show unwinds to it as
// this, so a bad edit never ends the program.
struct ShowFault {
    std::string message;
};
void ThrowShowFault(const char* message) { throw ShowFault{message}; }

// The faults --check would report for the show as it is on disk now, found
// in a copy of the process, so the show that plays is not touched. A copy
// that dies reports that instead.
std::vector<std::string> FaultsInACopy(Bigfile* archive, const char* archiveName) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Only the sequencer's, the resources' and the keyboard's memory is
        // touched here; the window and the sound device are the parent's.
        FreshStart();
        std::string text;
        if (archive) {
            // A rebuilt archive has a new directory.
            SetFatalErrorHook(ThrowShowFault);
            try {
                archive->Close();
                archive->Open(archiveName);
            } catch (const ShowFault& f) {
                text = f.message + "\n";
            }
            SetFatalErrorHook(nullptr);
        }
        if (text.empty())
            for (const std::string& fault : FindShowFaults()) text += fault + "\n";
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = write(pipeEnds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += (size_t)n;
        }
        _exit(0);  // no teardown: the services belong to the parent
    }
    close(pipeEnds[1]);
    std::vector<std::string> faults;
    if (child < 0) {
        close(pipeEnds[0]);
        return faults;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, (size_t)n);
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        faults.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        faults.push_back("velmor.script: the show crashed while it was checked");
    return faults;
}

// The debug font for the status and fault lines, read once at start-up (a
// broken edit must not take it away). Null when the data has none.
std::unique_ptr<BitmapFont> gLineFont;

void LoadLineFont() {
    SetFatalErrorHook(ThrowShowFault);
    try {
        gLineFont.reset(LoadBitmapFont("debugfont.dat", 1.0f, 1.0f, 1.0f));
    } catch (const ShowFault&) {
        gLineFont.reset();
    }
    SetFatalErrorHook(nullptr);
}

int32_t LineHeight() { return gLineFont ? gLineFont->FontHeight() + 2 : 8; }

// The lines of text, split to the picture's width.
std::vector<std::string> WindowLines(const std::string& text) {
    if (!gLineFont) return {text};
    return SplitToWidth(text, kScreenWidth - 4,
                        [](const std::string& line) { return gLineFont->TextWidth(line.c_str()); });
}

// Writes text lines over a dark band whose last row is bottom - 1.
void DrawLines(uint32_t* pixels, int32_t rowLength, int32_t bottom, const std::vector<std::string>& lines,
               uint32_t band) {
    int32_t top = bottom - LineHeight() * (int32_t)lines.size();
    if (top < 0) top = 0;
    for (int32_t y = top; y < bottom; y++)
        for (int32_t x = 0; x < kScreenWidth; x++) pixels[y * rowLength + x] = band;
    if (!gLineFont) return;
    for (size_t i = 0; i < lines.size(); i++) {
        int32_t y = bottom - LineHeight() * (int32_t)(lines.size() - i) + 1;
        if (y >= 0) gLineFont->DrawText(pixels, 2, y, lines[i].c_str(), rowLength);
    }
}

}  // namespace

std::vector<std::string> SplitToWidth(const std::string& text, int32_t width,
                                      const std::function<int32_t(const std::string&)>& measure) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        // The longest piece from at that fits, preferring one that ends
        // after a space or a comma.
        size_t fits = at, broken = at;
        for (size_t end = at + 1; end <= text.size(); end++) {
            if (measure(text.substr(at, end - at)) > width) break;
            fits = end;
            if (text[end - 1] == ' ' || text[end - 1] == ',') broken = end;
        }
        if (fits == at) fits = at + 1;  // not even one character fits: it goes alone
        size_t end = (fits == text.size() || broken == at) ? fits : broken;
        std::string line = text.substr(at, end - at);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        at = end;
        while (at < text.size() && text[at] == ' ') at++;
    }
    return lines;
}

PreviewSession::PreviewSession(Sound* sound, FileWatcher* watcher, Bigfile* archive, const char* archiveName)
    : sound(sound), watcher(watcher), archive(archive), archiveName(archiveName) {}

PreviewSession::~PreviewSession() { gKeyboard.RemoveListener(this); }

// A fresh start, as if the program had just begun, with the preview's own
// key listener.
void PreviewSession::ResetRun() {
    FreshStart();
    gKeyboard.AddListener(this);
    shown = -1;
    lastFrame = -1;
    finishing = false;
    authorKeys = false;
}

bool PreviewSession::LoadShow(std::string* error) {
    ResetRun();
    SetFatalErrorHook(ThrowShowFault);
    bool ok = true;
    try {
        if (archive && reloads > 0) {
            archive->Close();
            archive->Open(archiveName);
        }
        int32_t size;
        unsigned char* bytes = ReadWholeFile(kModuleName, &size);
        std::string module((const char*)bytes, (size_t)size);
        MEM_FREE(bytes);
        if (module != moduleBytes) {
            if (!sound->LoadModule(module.data(), size))
                FatalError("%s: the music player refuses the module", kModuleName);
            moduleBytes = module;
            ReadMarks();
        }
        gFxProcessor.SetMusicClock(sound->Music());
        gFxProcessor.LoadScript(kScriptName);
    } catch (const ShowFault& f) {
        *error = f.message;
        ok = false;
    }
    SetFatalErrorHook(nullptr);
    return ok;
}

void PreviewSession::ReadMarks() {
    if (!ReadMusicMarks(moduleBytes.data(), (int32_t)moduleBytes.size(), &marks)) marks = MusicMarks();
}

bool PreviewSession::Start() {
    std::string error;
    if (!LoadShow(&error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    SetFatalErrorHook(ThrowShowFault);
    try {
        RunTo(0);
    } catch (const ShowFault& f) {
        SetFatalErrorHook(nullptr);
        fprintf(stderr, "%s\n", f.message.c_str());
        return false;
    }
    SetFatalErrorHook(nullptr);
    SyncMusic();
    Present();
    return true;
}

// One frame of the headless timeline: the same steps, in the same order and
// with the same clock readings, as a --headless run's frame.
void PreviewSession::RunOneFrame(bool seen, bool nextSeen) {
    int64_t k = shown + 1;
    Clock::SetVirtualFrames(k);
    gKeyboard.Poll();
    if (gFxProcessor.IsFinished()) finishing = true;
    double time = FrameTime(k);
    gAnimationList.Update((float)time);
    gFxProcessor.AdvanceAll(time);
    Clock::SetVirtualFrames(k + 1);
    // A frame of a replay that is not to be seen runs as a frame of
    // --start's run-up does (the effects' state steps, painted only where a
    // later frame can show it); the show's last frame is always painted.
    uint32_t* pixels = gDisplay.LockFrameBuffer();
    // The replay sees no keys, so its next frame can be told unseen ahead.
    if (seen || finishing) gFxProcessor.DrawAll(pixels, gDisplay.FrameBufferRowLength());
    else gFxProcessor.DrawUnseenFrame(pixels, gDisplay.FrameBufferRowLength(), nextSeen ? -1.0 : FrameTime(k + 1));
    gDisplay.UnlockFrameBuffer();
    shown = k;
    if (finishing) lastFrame = k;
}

int64_t PreviewSession::RunTo(int64_t index) {
    // The replay sees none of the author's keys: the window's events wait.
    gKeyboard.Init(nullptr);
    while (shown < index && (lastFrame < 0 || shown < lastFrame)) RunOneFrame(shown + 1 == index, shown + 2 >= index);
    gKeyboard.Init(gDisplay.WindowHandle());
    return shown;
}

void PreviewSession::SyncMusic() {
    sound->Play(FrameTime(shown));
    sound->Pause(paused);
    pacingReset = true;
}

void PreviewSession::SeekTo(int64_t index) {
    if (index < 0) index = 0;
    if (lastFrame >= 0 && index > lastFrame) index = lastFrame;
    if (index == shown) return;
    SetFatalErrorHook(ThrowShowFault);
    try {
        // Forward from where the show stands gives the same frames as a
        // fresh start, unless the author's keys moved it.
        if (index < shown || authorKeys) {
            std::string error;
            if (!LoadShow(&error)) throw ShowFault{error};
        }
        RunTo(index);
    } catch (const ShowFault& f) {
        fault = f.message;
        fprintf(stderr, "%s\n", fault.c_str());
    }
    SetFatalErrorHook(nullptr);
    if (lastFrame >= 0 && shown >= lastFrame) paused = true;
    SyncMusic();
    Present();
}

bool PreviewSession::Reload() {
    reloads++;
    std::vector<std::string> faults = FaultsInACopy(archive, archiveName);
    if (!faults.empty()) {
        for (const std::string& f : faults) fprintf(stderr, "%s\n", f.c_str());
        fault = faults.front();
        Present();
        return false;
    }
    int64_t target = shown;
    std::string error;
    SetFatalErrorHook(ThrowShowFault);
    try {
        if (!LoadShow(&error)) throw ShowFault{error};
        RunTo(target);
        fault.clear();
    } catch (const ShowFault& f) {
        // Found only by playing (the check saw nothing): the show stops here.
        fault = f.message;
        fprintf(stderr, "%s\n", fault.c_str());
        paused = true;
    }
    SetFatalErrorHook(nullptr);
    // The edited show ends before the author's frame: it stops on its last.
    if (lastFrame >= 0 && shown >= lastFrame) paused = true;
    SyncMusic();
    Present();
    return fault.empty();
}

bool PreviewSession::OnKey(int32_t code, int32_t pressed, float) {
    if (!pressed) return true;
    switch (code) {
    case kKeyP: case kKeyComma: case kKeyPeriod: case kKeyLeft: case kKeyRight: case kKeyPageUp:
    case kKeyPageDown: case kKeyHome: case kKeyL: case kKeyTab:
        keys.push_back(code);
        return true;
    case kKeyF12:
        keys.push_back(code);
        return true;
    default:
        // Any other key may move the show: a later forward seek replays.
        authorKeys = true;
        return true;
    }
}

void PreviewSession::HandleKey(int32_t code) {
    switch (code) {
    case kKeyP:
        paused = !paused;
        if (!paused && lastFrame >= 0 && shown >= lastFrame) {
            paused = true;  // nothing after the last frame
            break;
        }
        sound->Pause(paused);
        if (!paused) SyncMusic();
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
    case kKeyTab:
        showStatus = !showStatus;
        Present();
        break;
    case kKeyF12: {
        // The frame buffer holds the show's frame alone: the lines are
        // drawn over it only while it is presented.
        uint32_t* pixels = gDisplay.LockFrameBuffer();
        SaveScreenshot(pixels, gDisplay.FrameBufferRowLength(), shown);
        gDisplay.UnlockFrameBuffer();
        break;
    }
    }
}

std::string PreviewSession::StatusText() const {
    double time = FrameTime(shown < 0 ? 0 : shown);
    // The music's order and row: the last pattern start at or before the time.
    int32_t order = 0;
    for (size_t i = 0; i < marks.patternStarts.size(); i++)
        if (marks.patternStarts[i] <= time + 1e-9) order = (int32_t)i;
    int32_t row = 0;
    if (!marks.patternStarts.empty()) {
        double start = marks.patternStarts[(size_t)order];
        for (double beat : marks.beats)
            if (beat > start && beat <= time + 1e-9) row += marks.rowsPerBeat;
    }
    char head[160];
    snprintf(head, sizeof head, "%d:%05.2f f%lld %02d:%02d %4.1fms%s", (int)(time / 60), time - 60 * (int)(time / 60),
             (long long)shown, order, row, frameInterval * 1000, paused ? " paused" : "");
    std::string text = head;
    for (int32_t i = 0; i < gFxProcessor.InstanceCount(); i++) {
        text += i ? "," : " ";
        text += gFxProcessor.InstanceAt(i)->name;
    }
    return text;
}

// Shows the frame buffer; the status and fault lines go over it for the
// window only and the rows under them are put back, since effects may read
// the last frame back. The fault stands at the bottom, the status above it.
void PreviewSession::Present() {
    uint32_t* pixels = gDisplay.LockFrameBuffer();
    int32_t rowLength = gDisplay.FrameBufferRowLength();
    std::vector<std::string> faultLines, statusLines;
    if (!fault.empty()) faultLines = WindowLines(fault);
    if (showStatus) statusLines = WindowLines(StatusText());
    int32_t bandRows = LineHeight() * (int32_t)(faultLines.size() + statusLines.size());
    if (bandRows > kScreenHeight) bandRows = kScreenHeight;
    int32_t first = kScreenHeight - bandRows;
    std::vector<uint32_t> saved((size_t)bandRows * kScreenWidth);
    for (int32_t y = 0; y < bandRows; y++)
        memcpy(&saved[(size_t)y * kScreenWidth], pixels + (first + y) * rowLength, kScreenWidth * 4);
    int32_t bottom = kScreenHeight;
    if (!faultLines.empty()) {
        DrawLines(pixels, rowLength, bottom, faultLines, 0x600000);
        bottom -= LineHeight() * (int32_t)faultLines.size();
    }
    if (!statusLines.empty()) DrawLines(pixels, rowLength, bottom, statusLines, 0x202020);
    gDisplay.UnlockFrameBuffer();
    gDisplay.Present();
    lastPresent = presentClock;
    if (bandRows > 0) {
        pixels = gDisplay.LockFrameBuffer();
        for (int32_t y = 0; y < bandRows; y++)
            memcpy(pixels + (first + y) * rowLength, &saved[(size_t)y * kScreenWidth], kScreenWidth * 4);
        gDisplay.UnlockFrameBuffer();
    }
}

bool PreviewSession::Step(double now) {
    presentClock = now;
    // Keys: the show's listeners get theirs, the preview collects its own.
    keys.clear();
    if (gKeyboard.Poll() == -1) return false;
    for (int32_t code : std::vector<int32_t>(keys)) HandleKey(code);

    if (watcher && watcher->TakeChanges()) settler.Changed(now);
    if (settler.Due(now)) Reload();

    if (paused) {
        // Keys still come in, and the window gets its picture back once a
        // second (after being covered): a present costs as much as a frame.
        if (gDisplay.Backend()) gDisplay.Backend()->PumpEvents();
        if (now - lastPresent > 1.0) Present();
        return true;
    }
    if (pacingReset) {
        playSince = now;
        playFrom = shown;
        pacingReset = false;
    }
    double due = playSince + (double)(shown + 1 - playFrom) * kFrameSeconds;
    if (now < due) return true;
    if (loopEnd >= 0 && shown >= loopEnd) {
        SeekTo(loopStart);
        return true;
    }
    if (lastFrame >= 0 && shown >= lastFrame) {
        paused = true;
        sound->Pause(true);
        return true;
    }
    SetFatalErrorHook(ThrowShowFault);
    try {
        RunOneFrame();
    } catch (const ShowFault& f) {
        fault = f.message;
        fprintf(stderr, "%s\n", fault.c_str());
        paused = true;
        sound->Pause(true);
    }
    SetFatalErrorHook(nullptr);
    frameInterval = now - lastShownAt;
    lastShownAt = now;
    Present();
    return true;
}

int RunPreview(const ProgramOptions& options) {
    Clock::UseVirtual();
    std::string archiveName = ShowArchiveName(options.archive, options.dataDirs);
    DisplayOptions displayOptions;
    displayOptions.scale = options.scale;
    displayOptions.scaleMode = options.scaleMode;
    displayOptions.vsync = options.vsync;
    displayOptions.bpp = options.bpp;
    displayOptions.bgr = options.bgr;
    ShowStartup startup(archiveName, options.dataDirs, options.windowed, displayOptions, CreateSdlDisplay());

    std::vector<std::string> watched = options.dataDirs;
    if (watched.empty()) watched.push_back(archiveName);
    std::unique_ptr<FileWatcher> watcher(CreateInotifyWatcher());
    std::string error;
    if (!watcher->Watch(watched, &error)) FatalError("%s", error.c_str());

    Sound* sound = options.mute ? CreateNullSound() : CreateSdlSound();
    if (!sound->Init()) FatalError("Can't initialize device");
    sound->SetSettings(options.sound);
    LoadLineFont();

    int code = 0;
    {
        PreviewSession session(sound, watcher.get(), startup.Archive(), startup.ArchiveName().c_str());
        if (session.Start()) {
            sound->Start();
            auto begin = std::chrono::steady_clock::now();
            // SIGINT, SIGTERM or SIGHUP end the preview as escape does.
            while (!*StopSignalFlag()) {
                double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                if (!session.Step(now)) break;
                // Idle until the next frame is due, or a short nap while
                // paused: the window is still read, and a save wakes the
                // nap at once. A save waiting for quiet is looked at every
                // millisecond, so its reload starts when the quiet wait ends.
                bool nap = session.Paused() && !session.ReloadPending();
                watcher->Wait(nap ? 20 : 1);
            }
        } else {
            code = 1;
        }
    }
    gLineFont.reset();
    gKeyboard.ResetRun();
    gFxProcessor.DeleteAllInstances();
    FadeOutMusic(*sound);
    sound->Free();
    delete sound;
    return code ? code : StopExitCode();
}
