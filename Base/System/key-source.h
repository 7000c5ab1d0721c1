// The narrow interface between a window back end and the keyboard service:
// key events in the order they happened, with DirectInput-style scan codes
// (1 escape, 2..11 the digits 1..0, 57 space, 59..68 F1..F10, others by the
// standard set-1 table).
#pragma once

#include <cstdint>

struct KeyEvent {
    int32_t code;   // scan code, 0..255
    bool pressed;   // true: press, false: release
};

class KeySource {
public:
    virtual ~KeySource() {}
    // Moves up to max pending events into out, oldest first; returns how many.
    virtual int32_t TakeKeyEvents(KeyEvent* out, int32_t max) = 0;
    // True once the viewer has closed the window: the run ends as on a release
    // of escape.
    virtual bool CloseRequested() = 0;
};
