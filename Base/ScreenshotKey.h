// F12 as every host takes it: a key listener that notes a press and passes
// every key on. Register it with the keyboard before any effect's listener;
// the host saves the next shown frame when Take says so (a PNG file in the
// native program, a download in the browser).
#pragma once

#include <cstdint>

#include "Base/System/input.h"

class ScreenshotKey : public KeyListener {
public:
    bool OnKey(int32_t code, int32_t pressed, float) override {
        if (code == kKeyF12 && pressed) wanted = true;
        return true;
    }
    // Whether F12 was pressed since the last call.
    bool Take() {
        bool was = wanted;
        wanted = false;
        return was;
    }

private:
    bool wanted = false;
};
