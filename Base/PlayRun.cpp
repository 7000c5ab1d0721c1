/*
 * Builds a run in a fixed order: the show first, then the screenshot listener, the music, the
 * script, and last the frame loop on this run's clock.
 */
#include "Base/PlayRun.h"

#include "Base/System/input.h"
#include "Base/System/sound.h"

bool PlayRun::Open(const std::function<std::unique_ptr<OpenShow>()>& open, KeyListener* screenshot,
                   FrameLoopSettings settings, bool heard,
                   const std::function<bool(const void* bytes, int32_t size)>& take) {
    show = open();
    if (screenshot) gKeyboard.AddListener(screenshot);
    // A refused module returns before the script loads, so loop stays null.
    if (!show->LoadMusic(take)) return false;
    LoadShowScript();
    settings.clock = &clock;
    if (heard) settings.heard = show->GetSound();
    loop = std::make_unique<FrameLoop>(settings);
    return true;
}
