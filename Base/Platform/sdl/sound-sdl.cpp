// The SDL sound back end: a 44100 Hz stereo 16-bit output device whose
// callback renders the module through the shared ModulePlayer.
#include <SDL2/SDL.h>

#include "Base/Platform/backends.h"
#include "Base/Platform/openmpt/sound-module.h"
#include "Base/System/sound.h"

namespace {

class SdlSound : public Sound {
public:
    ~SdlSound() override { Free(); }

    bool Init() override {
        if (device) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want = {};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = Callback;
        want.userdata = this;
        // No changes allowed: the callback writes exactly this format.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    bool LoadModule(const void* bytes, int32_t size) override {
        // libopenmpt parses outside the lock; only the swap is locked.
        ModulePlayer* loaded = new ModulePlayer;
        bool ok = loaded->Load(bytes, size, settings);
        Lock();
        ModulePlayer* old = player;
        player = loaded;
        Unlock();
        delete old;
        clock.Load(bytes, size);
        return ok;
    }

    MusicClock* Music() override { return clock.Loaded() ? &clock : nullptr; }

    void Start() override {
        if (device) SDL_PauseAudioDevice(device, 0);
    }

    void Play(double seconds) override {
        Lock();
        if (player) player->Play(seconds);
        playFrom = seconds;
        rendered = 0;
        lastCallback = 0;
        Unlock();
    }

    // The callback fills the buffer that plays after the one the device holds
    // (have.samples frames): what is heard at the callback is the music
    // rendered before it less one buffer, and from there it runs on with the
    // counter, up to what was handed over.
    double HeardSeconds() override {
        Lock();
        int64_t before = renderedBefore, total = rendered;
        uint64_t at = lastCallback;
        double from = playFrom;
        Unlock();
        if (!device || at == 0) return -1;
        double since = (double)(SDL_GetPerformanceCounter() - at) / (double)SDL_GetPerformanceFrequency();
        double heard = (double)(before - have.samples) / kSampleRate + since;
        double limit = (double)(total - have.samples) / kSampleRate;
        if (heard > limit) heard = limit;
        return heard < 0 ? -1 : from + heard;
    }

    double OutputLatency() override { return device ? (double)have.samples / have.freq : 0; }

    void Pause(bool paused) override {
        if (device) SDL_PauseAudioDevice(device, paused ? 1 : 0);
    }

    void SetVolume(int32_t value) override {
        Lock();
        if (player) player->SetVolume(value);
        Unlock();
    }

    void FadeOut() override {
        Lock();
        if (player) player->StartFade();
        Unlock();
    }

    bool FadeDone() override {
        Lock();
        bool done = !player || !device || player->FadeDone();
        Unlock();
        return done;
    }

    void Free() override {
        if (device) {
            SDL_CloseAudioDevice(device);  // waits for the callback to return
            device = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        delete player;
        player = nullptr;
        clock.Unload();
    }

private:
    void Lock() {
        if (device) SDL_LockAudioDevice(device);
    }
    void Unlock() {
        if (device) SDL_UnlockAudioDevice(device);
    }

    // Runs on SDL's audio thread with the device locked. len is in bytes.
    static void Callback(void* user, Uint8* stream, int len) {
        SdlSound* self = static_cast<SdlSound*>(user);
        int16_t* samples = reinterpret_cast<int16_t*>(stream);
        int32_t frames = len / 4;
        self->renderedBefore = self->rendered;
        self->rendered += frames;
        self->lastCallback = SDL_GetPerformanceCounter();
        if (self->player) {
            self->player->Render(samples, frames);
        } else {
            for (int32_t i = 0; i < frames * 2; i++) samples[i] = 0;
        }
    }

    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec have = {};
    ModulePlayer* player = nullptr;
    ModuleClock clock;
    // What the callback handed over since the last Play, locked with the
    // device: frames in all, frames before the last callback, and its time
    // on SDL's counter (0: none yet).
    double playFrom = 0;
    int64_t rendered = 0, renderedBefore = 0;
    uint64_t lastCallback = 0;
};

}  // namespace

Sound* CreateSdlSound() { return new SdlSound; }
