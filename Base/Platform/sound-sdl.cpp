// The SDL sound back end: a 44100 Hz stereo 16-bit output device whose
// callback renders the module with libopenmpt and applies the volume.
#include <SDL2/SDL.h>
#include <libopenmpt/libopenmpt.h>

#include "Base/Platform/sound-module.h"
#include "Base/Platform/sound.h"

namespace {

constexpr int kRate = 44100;

class SdlSound : public Sound {
public:
    ~SdlSound() override { Free(); }

    bool Init() override {
        if (device) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want = {};
        want.freq = kRate;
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
        openmpt_module* loaded = CreateModule(bytes, size);
        Lock();
        openmpt_module* old = module;
        module = loaded;
        playing = false;
        Unlock();
        if (old) openmpt_module_destroy(old);
        return loaded != nullptr;
    }

    void Start() override {
        if (device) SDL_PauseAudioDevice(device, 0);
    }

    void Play() override {
        Lock();
        if (module) {
            openmpt_module_set_position_seconds(module, 0.0);
            playing = true;
        }
        Unlock();
    }

    void SetVolume(int32_t value) override {
        if (value < 0) value = 0;
        if (value > 100) value = 100;
        Lock();
        volume = value;
        Unlock();
    }

    void Free() override {
        if (device) {
            SDL_CloseAudioDevice(device);  // waits for the callback to return
            device = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (module) openmpt_module_destroy(module);
        module = nullptr;
        playing = false;
    }

private:
    void Lock() {
        if (device) SDL_LockAudioDevice(device);
    }
    void Unlock() {
        if (device) SDL_UnlockAudioDevice(device);
    }

    // Runs on SDL's audio thread with the device locked: module, playing and
    // volume cannot change under it. len is in bytes.
    static void Callback(void* user, Uint8* stream, int len) {
        SdlSound* self = static_cast<SdlSound*>(user);
        int16_t* samples = reinterpret_cast<int16_t*>(stream);
        int frames = len / 4;
        int done = 0;
        if (self->playing && self->module) {
            // At the song's end (repeat is infinite, so only for an empty
            // song) the rest stays silent.
            while (done < frames) {
                size_t n = openmpt_module_read_interleaved_stereo(
                    self->module, kRate, (size_t)(frames - done), samples + done * 2);
                if (n == 0) break;
                done += (int)n;
            }
        }
        for (int i = done * 2; i < frames * 2; i++) samples[i] = 0;
        int32_t volume = self->volume;
        if (volume != 100)
            for (int i = 0; i < done * 2; i++) samples[i] = (int16_t)(samples[i] * volume / 100);
    }

    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec have = {};
    openmpt_module* module = nullptr;
    bool playing = false;
    int32_t volume = 100;
};

}  // namespace

Sound* CreateSdlSound() { return new SdlSound; }
