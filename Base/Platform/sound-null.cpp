// The null sound back end: no device, nothing is heard. The module still goes
// through libopenmpt, so a module the real player refuses ends a muted or
// headless run exactly as it ends a normal one.
#include <libopenmpt/libopenmpt.h>

#include "Base/Platform/sound-module.h"
#include "Base/Platform/sound.h"

namespace {

class NullSound : public Sound {
public:
    ~NullSound() override { Free(); }
    bool Init() override { return true; }
    bool LoadModule(const void* bytes, int32_t size) override {
        if (module) openmpt_module_destroy(module);
        module = CreateModule(bytes, size);
        return module != nullptr;
    }
    void Start() override {}
    void Play() override {}
    void SetVolume(int32_t) override {}
    void Free() override {
        if (module) openmpt_module_destroy(module);
        module = nullptr;
    }

private:
    openmpt_module* module = nullptr;
};

}  // namespace

Sound* CreateNullSound() { return new NullSound; }
