// --export: the show and its music encoded into a video file. Headless, on
// the frame counter's clock; the music is rendered in lock-step with the
// frames. SIGINT, SIGTERM or SIGHUP stops it at the end of the frame and
// leaves no file (exit code 128 + the signal).
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Base/FrameLoop.h"
#include "Base/Platform/backends.h"
#include "Base/Platform/openmpt/sound-module.h"
#include "Base/Platform/ffmpeg/video-export.h"
#include "Base/Sessions.h"
#include "Base/ShowRun.h"
#include "Base/System/effect.h"
#include "Base/System/frame-choice.h"
#include "Base/System/fx-processor.h"
#include "Base/System/timer.h"

namespace {

// The export's sound: the module rendered in lock-step with the frames, held
// back by the length of the fade-out, so that when the show ends the last
// third of a second can still be faded before it is encoded.
class ExportSound {
public:
    explicit ExportSound(VideoExport& video) : video(video) {}

    bool Load(const void* bytes, int32_t size, const SoundSettings& settings) {
        return player.Load(bytes, size, settings);
    }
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

// The video encoder as a frame sink: each shown frame with its share of the
// music, and the progress line.
class VideoSink : public FrameSink {
public:
    VideoSink(VideoExport& video, ExportSound& sound, Progress& progress, const std::string& fileName, int32_t fps)
        : video(video), sound(sound), progress(progress), fileName(fileName), fps(fps) {}

    int64_t firstShown = 0;  // the index of the first frame shown (after --start)

    void TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) override {
        // At --fps R, this frame goes out as every video frame due while it
        // is the show's current one: none, once or more.
        for (int64_t n = StreamFramesForShowFrame(index - firstShown, fps); n > 0; n--)
            video.AddFrame(pixels, rowLength);
        sound.Frame();
        progress.Update(index + 1);
    }

    void End(bool interrupted, int64_t frames) override {
        if (interrupted) {
            video.Abort();
            fprintf(stderr, "\nlumora: export interrupted; %s was not written\n", fileName.c_str());
        } else {
            sound.End();
            video.Finish();
            progress.Update(frames, true);
        }
    }

private:
    VideoExport& video;
    ExportSound& sound;
    Progress& progress;
    std::string fileName;
    int32_t fps;
};

class ExportMode : public RunMode {
public:
    explicit ExportMode(const ProgramOptions& options) : options(options) {}

    ClockSource TimeSource() override { return ClockSource::Frames; }
    DisplayBackend* CreateDisplay() override { return CreateHeadlessDisplay(HeadlessPicture::Dropped); }
    // The null sound checks the module; the export renders it itself.
    Sound* CreateSound() override { return CreateNullSound(); }

    bool TakeModule(const void* bytes, int32_t size) override {
        video = std::make_unique<VideoExport>();
        sound = std::make_unique<ExportSound>(*video);
        return sound->Load(bytes, size, options.sound);
    }

    void Prepare(FrameLoop& loop) override {
        int64_t total = ShowFrameCount(gFxProcessor);
        if (options.frames > 0 && (total == 0 || options.frames < total)) total = options.frames;
        progress = std::make_unique<Progress>(total);
        video->Open(options.exportFile, kScreenWidth, kScreenHeight, ExportScale(options), options.fps);
        sink = std::make_unique<VideoSink>(*video, *sound, *progress, options.exportFile, options.fps);
        loop.AddSink(sink.get());
    }

    void ShowStarts(double time, int64_t index) override {
        sound->Play(time);
        progress->Begin(index);
        sink->firstShown = index;
    }

private:
    const ProgramOptions& options;
    std::unique_ptr<VideoExport> video;
    std::unique_ptr<ExportSound> sound;
    std::unique_ptr<Progress> progress;
    std::unique_ptr<VideoSink> sink;
};

}  // namespace

int RunExportSession(const ProgramOptions& options) {
    ExportMode mode(options);
    return PlayShow(options, mode);
}
