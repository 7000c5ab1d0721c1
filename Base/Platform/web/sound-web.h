// The browser's sound back end: the module rendered by libopenmpt in the
// module, played through the page's WebAudio context.
#pragma once

#include <cstdint>

class Sound;

// The caller owns the result and deletes it after Free.
Sound* CreateWebSound();

// The audio clock: how far the music has been heard, as a counter reading
// (count, ticks per second) for the timer. 0 until the music starts.
void ReadAudioClock(int64_t* count, int64_t* frequency);
