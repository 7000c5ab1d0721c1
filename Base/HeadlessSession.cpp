// --headless: no window and no sound device. The frame counter is the clock
// (exactly 70 frames a second, unpaced), so two runs give identical frames;
// --record writes them as PNG files.
#include "Base/Platform/backends.h"
#include "Base/Sessions.h"
#include "Base/ShowRun.h"

namespace {

class HeadlessMode : public RunMode {
public:
    ClockSource TimeSource() override { return ClockSource::Frames; }
    DisplayBackend* CreateDisplay() override { return CreateHeadlessDisplay(HeadlessPicture::Dropped); }
    // Opens no device but still checks the module.
    Sound* CreateSound() override { return CreateNullSound(); }
};

}  // namespace

int RunHeadlessSession(const ProgramOptions& options) {
    HeadlessMode mode;
    return PlayShow(options, mode);
}
