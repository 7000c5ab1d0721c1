// The browser's sound back end. The page owns the WebAudio context and its
// node (audio-out.js); it calls lumora_audio_render for the frames it sends
// out (an AudioWorklet's queue or a ScriptProcessorNode's buffer), which
// renders the module through the shared ModulePlayer, as the SDL callback
// does natively. Everything runs on the page's one thread, so nothing is
// locked.
#include <emscripten.h>

#include <cstring>

#include "Base/Platform/openmpt/sound-module.h"
#include "Base/Platform/web/sound-web.h"
#include "Base/System/sound.h"

namespace {

EM_JS(int32_t, page_audio_open, (int32_t sampleRate), { return Module.page.audioOpen(sampleRate) ? 1 : 0; });
EM_JS(void, page_audio_play, (), { Module.page.audioPlay(); });
EM_JS(void, page_audio_pause, (int32_t hold), { Module.page.audioPause(hold !== 0); });
EM_JS(void, page_audio_close, (), { Module.page.audioClose(); });
EM_JS(double, page_audio_seconds, (), { return Module.page.audioSeconds(); });

class WebSound;
WebSound* gWebSound = nullptr;  // the one the page's audio node pulls from

class WebSound : public Sound {
public:
    ~WebSound() override {
        Free();
        if (gWebSound == this) gWebSound = nullptr;
    }

    bool Init() override {
        open = page_audio_open(kSampleRate) != 0;
        return open;
    }
    bool LoadModule(const void* bytes, int32_t size) override {
        clock.Load(bytes, size);
        return player.Load(bytes, size, settings);
    }
    MusicClock* Music() override { return clock.Loaded() ? &clock : nullptr; }
    void Start() override {}  // the page's node runs from the viewer's click
    void Play(double seconds) override {
        player.Play(seconds);
        page_audio_play();
    }
    void SetVolume(int32_t volume) override { player.SetVolume(volume); }
    void FadeOut() override { player.StartFade(); }
    bool FadeDone() override { return !open || player.FadeDone(); }
    // The studio's pause: silence, and the music holds its place. The page
    // drops what it holds of the music before, so that the change is heard
    // at once.
    void Pause(bool hold) override {
        paused = hold;
        if (open) page_audio_pause(hold ? 1 : 0);
    }
    void Free() override {
        if (open) page_audio_close();
        open = false;
        player.Unload();
        clock.Unload();
    }

    int16_t* Render(int32_t frames) {
        if (frames > kMaxFrames) frames = kMaxFrames;
        if (paused) memset(buffer, 0, sizeof(int16_t) * 2 * (size_t)frames);
        else player.Render(buffer, frames);
        return buffer;
    }

private:
    static constexpr int32_t kMaxFrames = 16384;
    bool open = false;
    bool paused = false;
    ModulePlayer player;
    ModuleClock clock;
    int16_t buffer[kMaxFrames * 2];
};

}  // namespace

Sound* CreateWebSound() {
    WebSound* sound = new WebSound();
    gWebSound = sound;
    return sound;
}

void ReadAudioClock(int64_t* count, int64_t* frequency) {
    // Microseconds: fine enough for 70 frames a second, and the page's clock
    // itself is no finer.
    *count = (int64_t)(page_audio_seconds() * 1e6);
    *frequency = 1000000;
}

// Called by the page's audio node: interleaved stereo 16-bit frames, at most
// 16384; returns where they are (valid until the next call), or null for
// silence when no sound is open.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* lumora_audio_render(int32_t frames) {
    return gWebSound ? gWebSound->Render(frames) : nullptr;
}
