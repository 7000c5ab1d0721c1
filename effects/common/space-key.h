// The space-key listener of the effects that move on when the viewer presses
// space (Keftales, ScreenWriter, SplineScroller). The effect embeds one and
// registers it with the keyboard itself, at the point of its construction
// where it wants it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "Base/System/input.h"

class SpaceKeyListener : public KeyListener {
public:
    explicit SpaceKeyListener(std::function<void()> onSpace) : onSpace(std::move(onSpace)) {}

    // Space (code 57) going down calls the owner's function; every event goes
    // on to the next listener.
    bool OnKey(int32_t code, int32_t pressed, float) override {
        if (pressed == 1 && code == kKeySpace) onSpace();
        return true;
    }

private:
    std::function<void()> onSpace;
};
