// The SDL sound back end: a 44100 Hz stereo 16-bit output device whose
// callback renders the module through the shared ModulePlayer.
#include <SDL2/SDL.h>

#include "Base/Platform/backends.h"
#include "Base/Platform/sound-module.h"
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
        bool ok = loaded->Load(bytes, size);
        Lock();
        ModulePlayer* old = player;
        player = loaded;
        Unlock();
        delete old;
        return ok;
    }

    void Start() override {
        if (device) SDL_PauseAudioDevice(device, 0);
    }

    void Play(double seconds) override {
        Lock();
        if (player) player->Play(seconds);
        Unlock();
    }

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
        if (self->player) {
            self->player->Render(samples, frames);
        } else {
            for (int32_t i = 0; i < frames * 2; i++) samples[i] = 0;
        }
    }

    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec have = {};
    ModulePlayer* player = nullptr;
};

}  // namespace

Sound* CreateSdlSound() { return new SdlSound; }
