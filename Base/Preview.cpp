#include "Base/Preview.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Base/FrameSinks.h"
#include "Base/OpenShow.h"
#include "Base/Platform/backends.h"
#include "Base/RunClock.h"
#include "Base/ShowRun.h"
#include "Base/Platform/os.h"
#include "Base/System/display-backend.h"
#include "Base/System/font.h"
#include "Base/System/fx-processor.h"
#include "Base/System/layer.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"
#include "Base/TimelineStrip.h"

namespace {

// The debug font for the status and fault lines, read once at start-up (a
// broken edit must not take it away). Null when the data has none.
std::unique_ptr<BitmapFont> gLineFont;

// A fault in it is told on stderr, and the preview runs on without the
// lines' text.
void LoadLineFont() {
    FatalErrorGuard unwind;
    try {
        gLineFont.reset(LoadBitmapFont("debugfont.dat", 1.0f, 1.0f, 1.0f));
    } catch (const ShowFault& fault) {
        fprintf(stderr, "%s\n", fault.Text().c_str());
        gLineFont.reset();
    }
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

// How the timeline strip writes its text: with the line font (none without
// it), on the frame buffer's pixels when given (locked by the caller).
StripText StripTextOfFont(uint32_t* pixels = nullptr, int32_t rowLength = 0) {
    StripText text;
    text.lineHeight = LineHeight();
    if (!gLineFont) return text;
    text.measure = [](const std::string& s) { return gLineFont->TextWidth(s.c_str()); };
    if (pixels)
        text.draw = [pixels, rowLength](int32_t x, int32_t y, const std::string& s) {
            gLineFont->DrawText(pixels, x, y, s.c_str(), rowLength);
        };
    return text;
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
    : core(sound, archive, archiveName, ReadMusicMarks), watcher(watcher) {
    core.SetHostKeys(&ownKeys);
}

bool PreviewSession::OwnKeys::OnKey(int32_t code, int32_t down, float) {
    switch (code) {
    case kKeyP: case kKeyComma: case kKeyPeriod: case kKeyLeft: case kKeyRight: case kKeyPageUp:
    case kKeyPageDown: case kKeyHome: case kKeyL: case kKeyTab: case kKeyT: case kKeyF12:
        if (down) pressed.push_back(code);
        return false;
    default:
        return true;
    }
}

bool PreviewSession::Start(double start) {
    ShowFault error;
    if (!core.Start(FrameAtOrAfter(start), &error)) {
        fprintf(stderr, "%s\n", error.Text().c_str());
        return false;
    }
    Present();
    return true;
}

void PreviewSession::HandleKey(int32_t code) {
    switch (code) {
    case kKeyP:
        core.SetPaused(!core.Paused());
        break;
    case kKeyComma:
        core.StepFrames(-1);
        break;
    case kKeyPeriod:
        core.StepFrames(1);
        break;
    case kKeyLeft:
        core.SeekBeat(-1);
        break;
    case kKeyRight:
        core.SeekBeat(1);
        break;
    case kKeyPageUp:
        core.SeekPattern(-1);
        break;
    case kKeyPageDown:
        core.SeekPattern(1);
        break;
    case kKeyHome:
        core.GoToStart();
        break;
    case kKeyL:
        core.MarkLoop();
        break;
    case kKeyTab:
        showStatus = !showStatus;
        Present();
        break;
    case kKeyT:
        showStrip = !showStrip;
        if (showStrip) core.WantNotes();
        Present();
        break;
    case kKeyF12: {
        // The frame buffer holds the show's frame alone: the lines and the
        // strip are drawn over it only while it is presented.
        uint32_t* pixels = gDisplay.LockFrameBuffer();
        SaveScreenshot(pixels, gDisplay.FrameBufferRowLength(), core.Frame());
        gDisplay.UnlockFrameBuffer();
        break;
    }
    }
}

// Shows the frame buffer; the strip, the fault and the status lines go over
// it for the window only and the rows under them are put back, since effects
// may read the last frame back. The strip stands at the bottom, the fault
// above it, the status above that.
void PreviewSession::Present() {
    std::vector<std::string> faultLines, statusLines;
    if (!core.Fault().empty()) faultLines = WindowLines(core.Fault());
    if (showStatus) statusLines = WindowLines(core.StatusText());
    StripText text = StripTextOfFont();
    int32_t stripRows = showStrip ? LayOutStrip(core.Timeline(), kScreenWidth, kScreenHeight, text).height : 0;
    int32_t bandRows = stripRows + LineHeight() * (int32_t)(faultLines.size() + statusLines.size());
    if (bandRows > kScreenHeight) bandRows = kScreenHeight;
    int32_t first = kScreenHeight - bandRows;

    uint32_t* pixels = gDisplay.LockFrameBuffer();
    int32_t rowLength = gDisplay.FrameBufferRowLength();
    std::vector<uint32_t> saved((size_t)bandRows * kScreenWidth);
    for (int32_t y = 0; y < bandRows; y++)
        memcpy(&saved[(size_t)y * kScreenWidth], pixels + (first + y) * rowLength, kScreenWidth * 4);
    int32_t bottom = kScreenHeight - stripRows;
    if (!faultLines.empty()) {
        DrawLines(pixels, rowLength, bottom, faultLines, 0x600000);
        bottom -= LineHeight() * (int32_t)faultLines.size();
    }
    if (!statusLines.empty()) DrawLines(pixels, rowLength, bottom, statusLines, 0x202020);
    if (showStrip)
        DrawTimelineStrip(pixels, kScreenWidth, kScreenHeight, rowLength, core.Timeline(), core.Frame(),
                          StripTextOfFont(pixels, rowLength));
    gDisplay.UnlockFrameBuffer();
    gDisplay.Present();
    presented = core.PictureVersion();
    faultShown = core.Fault();
    lastPresent = clock;
    if (bandRows > 0) {
        pixels = gDisplay.LockFrameBuffer();
        for (int32_t y = 0; y < bandRows; y++)
            memcpy(pixels + (first + y) * rowLength, &saved[(size_t)y * kScreenWidth], kScreenWidth * 4);
        gDisplay.UnlockFrameBuffer();
    }
}

bool PreviewSession::Step(double now) {
    clock = now;
    // Keys: the show's listeners get theirs, the preview's own become the
    // core's verbs and the host's view.
    if (!core.PollKeys()) return false;
    std::vector<int32_t> keys;
    keys.swap(ownKeys.pressed);
    for (int32_t code : keys) HandleKey(code);
    // A click on the strip seeks to the frame under it.
    int32_t x, y;
    if (gDisplay.Backend() && gDisplay.Backend()->TakeClick(&x, &y) && showStrip) {
        int64_t frame = StripClickFrame(core.Timeline(), kScreenWidth, kScreenHeight, StripTextOfFont(), x, y);
        if (frame >= 0) core.SeekTo(frame);
    }

    if (watcher && watcher->TakeChanges()) settler.Changed(now);
    if (watcher)
        for (const std::string& problem : watcher->TakeProblems()) fprintf(stderr, "%s\n", problem.c_str());
    if (settler.Due(now)) core.Reload();

    core.Tick(now);
    if (core.PictureVersion() != presented || core.Fault() != faultShown) {
        Present();
    } else if (core.Paused()) {
        // Keys still come in, and the window gets its picture back once a
        // second (after being covered): a present costs as much as a frame.
        if (gDisplay.Backend()) gDisplay.Backend()->PumpEvents();
        if (now - lastPresent > 1.0) Present();
    } else if (showStatus && now - lastPresent > 1.0) {
        Present();
    }
    return true;
}

int RunPreview(const ProgramOptions& options) {
    // The preview core's clock, chosen before the show is loaded.
    RunClock clock(ClockSource::Frames);
    OpenShow show(options, false, CreateSdlDisplay(), options.mute ? CreateNullSound() : CreateSdlSound());

    std::vector<std::string> watched = options.dataDirs;
    if (show.Archive()) watched.push_back(show.ArchiveName());
    std::unique_ptr<FileWatcher> watcher(CreateFileWatcher());
    std::string error;
    if (!watcher->Watch(watched, &error)) FatalError("%s", error.c_str());
    LoadLineFont();

    Sound* sound = show.GetSound();
    int code = 0;
    {
        PreviewSession session(sound, watcher.get(), show.Archive(), show.ArchiveName().c_str());
        if (session.Start(options.start)) {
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
    return code ? code : StopExitCode();
}
