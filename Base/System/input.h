// The keyboard: key events, key states and the listeners effects register.
//
// Once per frame the main loop calls Poll. It takes every pending event (first
// the synthetic ones queued by the program, then the window's), records it in
// the key's state and hands it to the listeners in registration order until
// one of them returns false. Key codes are scan codes: 1 escape, 57 space,
// 59..68 F1..F10, 2..11 the digits 1..9 and 0.
#pragma once

#include <cstdint>

#include "Base/System/key-source.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"

constexpr int32_t kKeyEscape = 1;
constexpr int32_t kKeySpace = 57;
constexpr int32_t kKeyF1 = 59;  // F1..F10 are 59..68
constexpr int32_t kKeyF11 = 87;  // F11 and F12 come later in the set
constexpr int32_t kKeyF12 = 88;
constexpr int32_t kKeyCount = 255;  // codes 0..254 have a state; 255 is ignored

// Effects that want keys embed a subclass and register it with AddListener.
class KeyListener {
public:
    virtual ~KeyListener() {}
    // code: scan code; pressed: 1 press, 0 release; value: 0.0 for a press,
    // for a release minus the seconds the key was held. true passes the event
    // on to the next listener, false stops it here.
    virtual bool OnKey(int32_t code, int32_t pressed, float value) = 0;
};

struct KeyState {
    uint8_t released;  // 1 after a release, 0 after a press (and at the start)
    double time;       // after a press: poll time (s); after a release: press - release time
};

class Keyboard {
public:
    Keyboard();
    ~Keyboard();  // frees the key states; the listeners are not owned

    // Binds to the window's key source (may be null: then only queued events
    // arrive) and allocates the key states, all cleared.
    void Init(KeySource* source);

    // Listeners are called in the order they were added and stay registered
    // for the run. No Poll runs after the main loop, so an effect need not
    // remove its listener when it is deleted, and its destructor must not: the
    // keyboard is torn down before the sequencer deletes the effects the
    // script ended. RemoveListener is for an owner that goes away while Poll
    // still runs (also allowed from inside its own OnKey).
    void AddListener(KeyListener* listener);
    void RemoveListener(KeyListener* listener);
    // Drops every listener and every key state and queued event: the
    // preview's fresh start, before the effects that registered are deleted.
    void ResetRun();

    // A synthetic event, dispatched at the next Poll before the window's. The
    // queue holds kQueueSize events; false when it is full (event dropped).
    bool QueueEvent(KeyEvent event);

    // Dispatches the pending events. -1 when the run is to end (escape's last
    // event was a release, or the window was closed), else 0.
    int32_t Poll();

    // The state of a key code 0..254, or null (before Init, or out of range).
    const KeyState* State(int32_t code) const;

    static constexpr int32_t kQueueSize = 64;

private:
    void Dispatch(const KeyEvent& event, double now);

    List<KeyListener> listeners;
    KeyState* states = nullptr;  // kKeyCount records (memory manager); null before Init
    KeySource* source = nullptr;  // not owned: the display's window
    Timer timer;                  // only its raw reading is used
    KeyEvent queue[kQueueSize];
    int32_t queued = 0;
};

extern Keyboard gKeyboard;
