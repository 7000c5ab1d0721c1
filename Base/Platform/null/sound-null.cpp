// The null sound back end: no device, nothing is heard. The module still goes
// through libopenmpt, so a module the real player refuses ends a muted or
// headless run exactly as it ends a normal one.
#include "Base/Platform/backends.h"
#include "Base/Platform/openmpt/sound-module.h"
#include "Base/System/sound.h"

namespace {

class NullSound : public Sound {
public:
    ~NullSound() override { Free(); }
    bool Init() override { return true; }
    bool LoadModule(const void* bytes, int32_t size) override {
        clock.Load(bytes, size);
        return player.Load(bytes, size, settings);
    }
    MusicClock* Music() override { return clock.Loaded() ? &clock : nullptr; }
    void Start() override {}
    void Play(double) override {}
    void SetVolume(int32_t) override {}
    void FadeOut() override {}
    bool FadeDone() override { return true; }
    void Free() override {
        player.Unload();
        clock.Unload();
    }

private:
    ModulePlayer player;
    ModuleClock clock;
};

}  // namespace

Sound* CreateNullSound() { return new NullSound; }
