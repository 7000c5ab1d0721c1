// The show as the viewer sees it: a window (or full screen) paced at 70
// frames a second by the real clock, with the music on the sound device.
#include "Base/Platform/backends.h"
#include "Base/Sessions.h"
#include "Base/ShowRun.h"

namespace {

class PlayMode : public RunMode {
public:
    explicit PlayMode(bool mute) : mute(mute) {}
    ClockSource TimeSource() override { return ClockSource::System; }
    DisplayBackend* CreateDisplay() override { return CreateSdlDisplay(); }
    // --mute opens no device but still checks the module.
    Sound* CreateSound() override { return mute ? CreateNullSound() : CreateSdlSound(); }
    bool HearsMusic() override { return !mute; }

private:
    bool mute;
};

}  // namespace

int RunPlaySession(const ProgramOptions& options) {
    PlayMode mode(options.mute);
    return PlayShow(options, mode);
}
