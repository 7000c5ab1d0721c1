// The program as the browser runs it: the web build's entry, in place of
// Main.cpp and the sessions. The page has put the archive into the module's
// file system before main runs. The played run's set-up (PlayRun) and the
// frame loop (FrameLoop) are the native program's; what differs is who
// drives the loop and where its time comes from:
//
//  - index.html?frames=N, the test hook: the loop runs N frames at once, with
//    the virtual 70 fps clock and no sound, exactly as lumora --headless
//    --frames N; the last frame goes to the canvas and the page reports its
//    CRC.
//  - otherwise the first frame is shown under "click to start"; the click
//    starts the music, and from then on every display refresh runs the show
//    frames that the audio clock says are due (70 a second, whatever the
//    display's rate), so picture and music share one time base.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Base/FrameLoop.h"
#include "Base/OpenShow.h"
#include "Base/Platform/backends.h"
#include "Base/Platform/web/display-web.h"
#include "Base/Platform/web/sound-web.h"
#include "Base/Platform/web/web-page.h"
#include "Base/PlayRun.h"
#include "Base/RunClock.h"
#include "Base/ScreenshotKey.h"
#include "Base/System/effect.h"
#include "Base/System/fx-processor.h"
#include "Base/System/input.h"
#include "Base/System/layer.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"

namespace {

// At most this many show frames in one display refresh: a page that was in
// the background (the browser stops its refreshes) skips ahead instead of
// running seconds of frames at once.
constexpr int32_t kMaxFramesPerRefresh = 4;
// The fade-out may not hold the page longer than this many refreshes.
constexpr int32_t kMaxFadeRefreshes = 120;

// Each shown frame is converted into the page's picture; the page copies it
// to the canvas once per display refresh (FlushToCanvas).
class CanvasSink : public FrameSink {
public:
    void TakeFrame(const uint32_t*, int32_t, int64_t index) override {
        gDisplay.Present();
        last = index;
    }
    int64_t last = -1;  // the index of the last frame shown
};

// One run of the show, kept between the page's calls. The test hook counts
// frames; the viewer's show keeps the music's time (the audio clock).
struct WebRun {
    explicit WebRun(bool hook) : play(hook ? ClockSource::Frames : ClockSource::Platform, false, ReadAudioClock) {}
    PlayRun play;
    CanvasSink canvas;
    ScreenshotKey screenshot;
    MusicMarks marks;      // the music's, read as it is loaded
    double startTime = 0;  // the script time the shown show begins at
    bool ended = false;
    int32_t fadeRefreshes = 0;
};
WebRun* gRun = nullptr;

// The start-up of a played run, as the native run does it, up to the loaded
// script; false when the player refuses the module (the run then ends
// quietly).
bool StartShow(WebRun& run, const PageRequest& request, bool hook) {
    auto open = [&] {
        DisplayOptions options;
        options.headless = hook;
        auto show = std::make_unique<OpenShow>("/" + request.archive, std::vector<std::string>(), true, options,
                                               CreateWebDisplay(), hook ? CreateNullSound() : CreateWebSound());
        show->GetSound()->SetSettings(request.sound);
        return show;
    };
    FrameLoopSettings settings;
    settings.frames = request.frames;
    settings.pacing = hook ? Pacing::Wait : Pacing::Host;
    // ?t= or a seek: the show runs up unseen to that frame, as --start does.
    if (!hook) settings.start = request.startFrame >= 0 ? FrameTime(request.startFrame) : request.start;
    auto readMarks = [&](const void* bytes, int32_t size) {
        if (!hook && !ReadMusicMarks(bytes, size, &run.marks)) run.marks = MusicMarks();
        return true;
    };
    if (!run.play.Open(open, &run.screenshot, settings, false, readMarks)) return false;
    run.play.loop->AddSink(&run.canvas);
    return true;
}

void CloseShow(WebRun& run) {
    run.play.loop.reset();
    run.play.show.reset();
}

// Once per display refresh while the show plays.
void Refresh() {
    WebRun& run = *gRun;
    if (run.ended) {
        // The last frame stays while the music fades; then "play again".
        if (run.play.show->GetSound()->FadeDone() || ++run.fadeRefreshes > kMaxFadeRefreshes) {
            StopAnimationFrames();
            CloseShow(run);
            ShowPlayAgainOverlay();
        }
        return;
    }
    int32_t due = run.play.loop->FramesDue(run.play.loop->ClockSeconds(), kMaxFramesPerRefresh);
    for (int32_t i = 0; i < due && !run.ended; i++) {
        if (!run.play.loop->Step()) {
            run.ended = true;
            run.play.loop->End();
            run.play.show->GetSound()->FadeOut();
        }
    }
    if (due == 0) return;
    FlushToCanvas();
    ReportShownFrame(run.canvas.last);
    // F12: the canvas as lumora-NNNNNN.png once the frame is on it.
    if (run.screenshot.Take()) DownloadCanvasPng(run.canvas.last);
}

// The viewer's click: the music and the clock start together.
void StartPlaying() {
    gRun->play.show->GetSound()->Start();
    gRun->play.show->GetSound()->Play(gRun->startTime);
    RunEachAnimationFrame(Refresh);
}

}  // namespace

int main() {
    SetFatalErrorBox(ShowPageFault);
    PageRequest request = ReadPageRequest();
    bool hook = request.frames > 0;

    gRun = new WebRun(hook);
    WebRun& run = *gRun;
    if (!StartShow(run, request, hook)) {
        CloseShow(run);
        if (hook) ReportHookFrame(-1);
        else ShowPlayAgainOverlay();
        return 0;
    }

    if (hook) {
        run.play.loop->Run();
        FlushToCanvas();
        ReportHookFrame(run.canvas.last);
        CloseShow(run);
        return 0;
    }
    // The seek bar's length and the music's pattern marks.
    std::vector<int64_t> patternFrames;
    for (double seconds : run.marks.patternStarts) patternFrames.push_back(FrameAtOrAfter(seconds));
    ReportShowLayout(ShowFrameCount(gFxProcessor), patternFrames.data(), (int32_t)patternFrames.size());

    // The first frame (clock 0: the music has not started) waits under the
    // overlay for the click; the sound starts there, not when the loop
    // begins. A later start is run up to at once, on the frame counter (the
    // loop goes back to the audio clock when it reaches the start).
    run.play.loop->onShowStarts = [](double time, int64_t) { gRun->startTime = time; };
    run.play.loop->Begin();
    bool going = true;
    while (going && run.canvas.last < 0) going = run.play.loop->Step();
    if (!going) {
        run.play.loop->End();
        FlushToCanvas();
        CloseShow(run);
        ShowPlayAgainOverlay();
        return 0;
    }
    FlushToCanvas();
    ReportShownFrame(run.canvas.last);
    ShowStartOverlay(StartPlaying);
    return 0;
}
