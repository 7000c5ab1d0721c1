#include "Base/Program.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "Base/FrameRecorder.h"
#include "Base/Platform/backends.h"
#include "Base/Platform/png-writer.h"
#include "Base/Platform/sound-module.h"
#include "Base/Platform/video-export.h"
#include "Base/RunStats.h"
#include "Base/ShowCheck.h"
#include "Base/ShowFiles.h"
#include "Base/System/File.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/bigfile.h"
#include "Base/System/controller.h"
#include "Base/System/fx-processor.h"
#include "Base/System/input.h"
#include "Base/System/layer.h"
#include "Base/System/memory.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"

namespace fs = std::filesystem;

namespace {

// The --press schedule: each entry goes down in the first frame whose script
// time reaches its time and up in the frame after.
class PressSchedule {
public:
    explicit PressSchedule(const std::vector<KeyPress>& presses) {
        for (const KeyPress& press : presses) entries.push_back({press, Waiting});
    }

    // Queues this frame's synthetic key events; frameTime is the script time
    // the frame will read.
    void QueueKeys(double frameTime) {
        for (Entry& entry : entries)
            if (entry.state == Down) {
                gKeyboard.QueueEvent({entry.press.code, false});
                entry.state = Done;
            }
        for (Entry& entry : entries)
            if (entry.state == Waiting && frameTime >= entry.press.time) {
                gKeyboard.QueueEvent({entry.press.code, true});
                entry.state = Down;
            }
    }

private:
    enum State { Waiting, Down, Done };
    struct Entry {
        KeyPress press;
        State state;
    };
    std::vector<Entry> entries;
};

// F12: the next presented frame is saved as lumora-NNNNNN.png. The listener
// is the first one registered and passes every key on.
class ScreenshotKey : public KeyListener {
public:
    bool OnKey(int32_t code, int32_t pressed, float) override {
        if (code == kKeyF12 && pressed) wanted = true;
        return true;
    }
    bool wanted = false;
};

void SaveScreenshot(const uint32_t* pixels, int32_t rowLength, int64_t index) {
    char name[32];
    snprintf(name, sizeof name, "lumora-%06lld.png", (long long)index);
    if (WritePng(name, pixels, kScreenWidth, kScreenHeight, rowLength)) {
        printf("%s\n", name);
        fflush(stdout);
    } else {
        fprintf(stderr, "lumora: can't write the screenshot %s: %s\n", name, strerror(errno));
    }
}

// Ctrl+C during an export: the loop stops at the end of the frame.
volatile sig_atomic_t gInterrupted = 0;
void OnInterrupt(int) { gInterrupted = 1; }

// The export's sound: the module rendered in lock-step with the frames, held
// back by the length of the fade-out, so that when the show ends the last
// third of a second can still be faded before it is encoded.
class ExportSound {
public:
    explicit ExportSound(VideoExport& video) : video(video) {}

    bool Load(const void* bytes, int32_t size) { return player.Load(bytes, size); }
    void Play(double seconds) { player.Play(seconds); }

    void Frame() {
        int16_t samples[kSamplesPerFrame * 2];
        player.Render(samples, kSamplesPerFrame);
        held.insert(held.end(), samples, samples + kSamplesPerFrame * 2);
        size_t keep = (size_t)kFadeSamples * 2;
        if (held.size() > keep) {
            size_t out = held.size() - keep;
            video.AddAudio(held.data(), (int32_t)(out / 2));
            held.erase(held.begin(), held.begin() + (ptrdiff_t)out);
        }
    }

    // The held samples fade to silence and go to the encoder.
    void End() {
        int32_t frames = (int32_t)(held.size() / 2);
        int32_t left = frames;
        ApplyFadeRamp(held.data(), frames, &left);
        video.AddAudio(held.data(), frames);
        held.clear();
    }

private:
    static constexpr int32_t kSamplesPerFrame = kSampleRate / kFramesPerSecond;  // 630
    VideoExport& video;
    ModulePlayer player;
    std::vector<int16_t> held;
};

// Progress of an export on a terminal: one line, rewritten in place.
class Progress {
public:
    Progress(int64_t total) : total(total), show(isatty(2)), begin(std::chrono::steady_clock::now()) {}

    // The export's first frame (its index in the show, after --start's
    // unseen run-up): rates and shares count from here.
    void Begin(int64_t firstFrame) {
        first = firstFrame;
        begin = std::chrono::steady_clock::now();
    }

    // done: the show's frames up to and including the one just exported.
    void Update(int64_t done, bool last = false) {
        if (!show) return;
        auto now = std::chrono::steady_clock::now();
        if (!last && now - shown < std::chrono::milliseconds(250)) return;
        shown = now;
        double elapsed = std::chrono::duration<double>(now - begin).count();
        int64_t exported = done - first;
        double fps = elapsed > 0 ? (double)exported / elapsed : 0;
        if (total > first) {
            double left = fps > 0 ? (double)(total - done) / fps : 0;
            fprintf(stderr, "\rexport: %3d%%  %5.0f frames/s  %d:%02d left ", (int)(100 * exported / (total - first)),
                    fps, (int)left / 60, (int)left % 60);
        } else {
            fprintf(stderr, "\rexport: %lld frames  %5.0f frames/s  %d:%02d elapsed ", (long long)exported, fps,
                    (int)elapsed / 60, (int)elapsed % 60);
        }
        if (last) fputc('\n', stderr);
        fflush(stderr);
    }

private:
    int64_t total;
    int64_t first = 0;
    bool show;
    std::chrono::steady_clock::time_point begin, shown;
};
}  // namespace

void FadeOutMusic(Sound& sound) {
    sound.FadeOut();
    // The ramp runs in the sound device; a device that has stopped pulling
    // samples must not hold the program, so the wait has a limit.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!sound.FadeDone() && std::chrono::steady_clock::now() < limit) usleep(2000);
}

int RunProgram(const ProgramOptions& options) {
    if (options.check) return CheckShow(options);
    bool exporting = !options.exportFile.empty();
    // Headless runs and exports read the frame counter as their clock from the
    // very start; a played run with --start does so until it reaches the start.
    bool virtualRun = options.headless || exporting;
    bool skipping = options.start > 0;
    if (virtualRun || skipping) Clock::UseVirtual();

    if (!options.recordDir.empty()) {
        std::error_code ec;
        fs::create_directories(options.recordDir, ec);
        if (!fs::is_directory(options.recordDir))
            FatalError("Can't create the recording folder %s: %s", options.recordDir.c_str(),
                       ec ? ec.message().c_str() : "not a folder");
    }
    // The archive keeps a pointer to its name: it lives to the end of this function.
    std::string archiveName = FindArchive(options.archive);

    // Start-up.
    gDisplay.SetResolution(kScreenWidth, kScreenHeight);
    gDisplay.SetWindowed(options.windowed);
    DisplayOptions displayOptions;
    displayOptions.headless = virtualRun;
    displayOptions.scale = options.scale;
    displayOptions.bpp = options.bpp;
    displayOptions.bgr = options.bgr;
    gDisplay.SetOptions(displayOptions);
    // The renderer registers itself with the display: the frame buffer is one of its textures.
    gDisplay.SetBackend(virtualRun ? CreateHeadlessDisplay() : CreateSdlDisplay());
    FlatRenderer* renderer = new FlatRenderer();
    gDisplay.Init();
    gKeyboard.Init(gDisplay.WindowHandle());
    ScreenshotKey screenshotKey;
    gKeyboard.AddListener(&screenshotKey);

    Bigfile archive;
    archive.Open(archiveName.c_str());

    Sound* sound = (options.mute || virtualRun) ? CreateNullSound() : CreateSdlSound();
    if (!sound->Init()) FatalError("Can't initialize device");

    int32_t moduleSize;
    unsigned char* module = ReadWholeFile(kModuleName, &moduleSize);
    bool loaded = sound->LoadModule(module, moduleSize);
    std::unique_ptr<VideoExport> video;
    std::unique_ptr<ExportSound> exportSound;
    if (loaded && exporting) {
        video = std::make_unique<VideoExport>();
        exportSound = std::make_unique<ExportSound>(*video);
        loaded = exportSound->Load(module, moduleSize);
    }
    MEM_FREE(module);
    if (!loaded) {
        // A module the player refuses ends the run quietly with exit code 0;
        // what was set up is released as after a normal run.
        sound->Free();
        delete sound;
        delete renderer;
        archive.Close();
        return 0;
    }

    gFxProcessor.LoadScript(kScriptName);

    // The effects are timed from the first shown frame: the unseen run-up of
    // --start is no part of what the run cost.
    RunStats stats;
    if (options.stats && !skipping) gFxProcessor.SetEffectTimer(&stats);
    std::unique_ptr<FrameRecorder> recorder;
    if (!options.recordDir.empty())
        recorder = std::make_unique<FrameRecorder>(options.recordDir, kScreenWidth, kScreenHeight);
    int64_t total = ShowFrameCount(gFxProcessor);
    if (options.frames > 0 && (total == 0 || options.frames < total)) total = options.frames;
    Progress progress(total);
    if (exporting) {
        video->Open(options.exportFile, kScreenWidth, kScreenHeight, options.scale);
        signal(SIGINT, OnInterrupt);
        signal(SIGTERM, OnInterrupt);
    }

    Timer timer;
    timer.Start();
    auto startMusic = [&](double seconds) {
        sound->Start();
        sound->Play(seconds);
        if (exportSound) exportSound->Play(seconds);
    };
    if (!skipping) startMusic(0.0);
    long double lastFrameEnd = timer.ReadSeconds();

    // The frame loop. A pass that clears keepRunning is still completed:
    // advanced, drawn and presented. While skipping up to --start the frames
    // are advanced and drawn (effects keep state in both) but not shown.
    PressSchedule presses(options.presses);
    int64_t index = 0;  // the frame's index in the whole show
    bool keepRunning = true;
    while (keepRunning) {
        keepRunning = true;
        presses.QueueKeys(timer.GetTime());
        if (gKeyboard.Poll() == -1) keepRunning = false;
        if (gFxProcessor.IsFinished()) keepRunning = false;

        double time = timer.GetTime();
        if (skipping && !(time < options.start)) {
            skipping = false;
            if (!virtualRun) {
                // From here the real clock runs on from this frame's time.
                Clock::UseReal();
                timer.StartAt(time);
                lastFrameEnd = timer.ReadSeconds();
            }
            startMusic(time);
            if (options.stats) gFxProcessor.SetEffectTimer(&stats);
            progress.Begin(index);
        }
        gAnimationList.Update((float)time);
        gFxProcessor.AdvanceAll(time);

        PaceFrame(timer, lastFrameEnd);

        uint32_t* pixels = gDisplay.LockFrameBuffer();
        int32_t rowLength = gDisplay.FrameBufferRowLength();
        gFxProcessor.DrawAll(pixels, rowLength);
        if (!skipping) {
            if (recorder) recorder->Add(pixels, rowLength, index);
            if (video) {
                video->AddFrame(pixels, rowLength);
                exportSound->Frame();
                progress.Update(index + 1);
            }
            if (screenshotKey.wanted) {
                SaveScreenshot(pixels, rowLength, index);
                screenshotKey.wanted = false;
            }
        }
        gDisplay.UnlockFrameBuffer();
        if (!skipping) {
            gDisplay.Present();
            if (options.stats) stats.FramePresented();
        }

        index++;
        if (options.frames > 0 && index >= options.frames) keepRunning = false;
        if (gInterrupted) break;
    }

    // Shutdown. The last frame stays on the screen while the music fades.
    gFxProcessor.DeleteAllInstances();
    if (video) {
        if (gInterrupted) {
            video->Abort();
            fprintf(stderr, "\nlumora: export interrupted; %s was not written\n", options.exportFile.c_str());
        } else {
            exportSound->End();
            video->Finish();
            progress.Update(index, true);
        }
    }
    FadeOutMusic(*sound);
    sound->Free();
    delete sound;
    if (recorder) recorder->Finish();
    if (options.stats) {
        gFxProcessor.SetEffectTimer(nullptr);
        stats.Print(stdout);
    }
    delete renderer;  // the device only; the display owns the frame-buffer texture
    archive.Close();
    return gInterrupted ? 130 : 0;
}

int ProgramMain(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    switch (ParseCommandLine(argc, argv, &options, &error)) {
    case ParseResult::Help:
        fputs(UsageText(), stdout);
        return 0;
    case ParseResult::Version:
        printf("lumora %s\n", LUMORA_VERSION);
        return 0;
    case ParseResult::Error:
        fprintf(stderr, "lumora: %s\n\n%s", error.c_str(), UsageText());
        return 2;
    case ParseResult::Run:
        break;
    }
    return RunProgram(options);
}
