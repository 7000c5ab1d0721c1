#include "Base/System/input.h"

#include <cstring>

Keyboard::Keyboard() {}

Keyboard::~Keyboard() {
    if (states) MEM_FREE(states);
    states = nullptr;
}

void Keyboard::Init(KeySource* keySource) {
    source = keySource;
    if (!states) states = static_cast<KeyState*>(MEM_ALLOC(sizeof(KeyState) * kKeyCount));
    memset(states, 0, sizeof(KeyState) * kKeyCount);
}

void Keyboard::AddListener(KeyListener* listener) { listeners.Append(listener); }

void Keyboard::RemoveListener(KeyListener* listener) { listeners.Remove(listener); }

void Keyboard::ResetRun() {
    listeners.Clear();
    queued = 0;
    if (states) memset(states, 0, sizeof(KeyState) * kKeyCount);
}

bool Keyboard::QueueEvent(KeyEvent event) {
    if (queued >= kQueueSize) return false;
    queue[queued++] = event;
    return true;
}

const KeyState* Keyboard::State(int32_t code) const {
    if (!states || code < 0 || code >= kKeyCount) return nullptr;
    return &states[code];
}

void Keyboard::Dispatch(const KeyEvent& event, double now) {
    if (event.code < 0 || event.code >= kKeyCount) return;  // no state record for it
    KeyState& state = states[event.code];
    state.released = event.pressed ? 0 : 1;
    if (event.pressed) state.time = now;
    else state.time = state.time - now;

    int32_t pressed = event.pressed ? 1 : 0;
    float value = event.pressed ? 0.0f : (float)state.time;
    // A listener may remove itself during the walk: the list's cursor then
    // steps back, so the walk goes on with the next one.
    for (KeyListener* listener = listeners.First(); listener; listener = listeners.Next())
        if (!listener->OnKey(event.code, pressed, value)) break;
}

int32_t Keyboard::Poll() {
    if (!states) return 0;

    // Every event of this poll gets the same time: a press and a release read
    // together count as held for 0 seconds.
    double now = (double)timer.ReadSeconds();

    // The queue is emptied before dispatching, so a listener may queue events
    // for the next poll.
    KeyEvent pending[kQueueSize];
    int32_t count = queued;
    memcpy(pending, queue, sizeof(KeyEvent) * count);
    queued = 0;
    for (int32_t i = 0; i < count; i++) Dispatch(pending[i], now);

    if (source) {
        // Take everything the window has gathered since the last frame, in
        // batches, so no event is lost however many arrived.
        KeyEvent batch[32];
        for (;;) {
            int32_t n = source->TakeKeyEvents(batch, 32);
            if (n > 32) n = 32;
            for (int32_t i = 0; i < n; i++) Dispatch(batch[i], now);
            if (n < 32) break;
        }
        if (source->CloseRequested()) return -1;
    }
    return states[kKeyEscape].released == 1 ? -1 : 0;
}
