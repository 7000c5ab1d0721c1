#include "Base/ShowRun.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "Base/FrameSinks.h"
#include "Base/OpenShow.h"
#include "Base/PlayRun.h"
#include "Base/RunStats.h"
#include "Base/Platform/os.h"
#include "Base/System/input.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"

void FadeOutMusic(Sound& sound) {
    sound.FadeOut();
    // The ramp runs in the sound device; a device that has stopped pulling
    // samples must not hold the program, so the wait has a limit.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!sound.FadeDone() && std::chrono::steady_clock::now() < limit) usleep(2000);
}

int PlayShow(const ProgramOptions& options, RunMode& mode) {
    // A run with --start reads the frame counter until it reaches the start.
    PlayRun run(mode.TimeSource(), options.start > 0);
    bool headless = run.clock.Source() == ClockSource::Frames;
    std::unique_ptr<RecordSink> recorder;
    if (!options.recordDir.empty()) recorder = std::make_unique<RecordSink>(options.recordDir);

    // Start-up.
    ScreenshotSink screenshot;
    RunStats stats;
    FrameLoopSettings settings;
    settings.start = options.start;
    settings.frames = options.frames;
    settings.stats = options.stats ? &stats : nullptr;
    settings.presses = options.presses;
    settings.audioOffset = options.audioOffsetMs / 1000.0;
    // SIGINT, SIGTERM or SIGHUP: the run ends after the frame, as after escape.
    settings.stop = StopSignalFlag();
    // A module the player refuses ends the run quietly with exit code 0.
    auto open = [&] { return std::make_unique<OpenShow>(options, headless, mode.CreateDisplay(), mode.CreateSound()); };
    if (!run.Open(open, &screenshot, settings, mode.HearsMusic(),
                  [&](const void* bytes, int32_t size) { return mode.TakeModule(bytes, size); }))
        return 0;
    Sound* sound = run.show->GetSound();
    FrameLoop& loop = *run.loop;
    if (recorder) loop.AddSink(recorder.get());
    mode.Prepare(loop);
    WindowSink window;
    loop.AddSink(&screenshot);
    loop.AddSink(&window);
    loop.onShowStarts = [&](double time, int64_t index) {
        sound->Start();
        sound->Play(time);
        mode.ShowStarts(time, index);
    };

    bool stopped = loop.Run();

    // Shutdown. The last frame stays on the screen while the music fades.
    FadeOutMusic(*sound);
    if (options.stats) {
        if (const HeardClock* heard = loop.Heard()) stats.SoundSync(heard->Latency(), heard->Drift());
        stats.Print(stdout);
    }
    return stopped ? StopExitCode() : 0;
}
