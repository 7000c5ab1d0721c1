// The music's own clock: where a position of the song (an entry of its order
// list and a row of that entry's pattern) lies in time, as the module player
// plays it, speed and tempo changes, pattern breaks and jumps included. The
// sound back ends answer it from the module they were given (Sound::Music);
// the sequencer asks it for events the script places on the music
// ("@ORDER:ROW"), and --check and the preview for the row playing at a frame.
#pragma once

#include <cstdint>
#include <string>

class MusicClock {
public:
    virtual ~MusicClock() {}

    // Seconds from the song's start at which order:row is first played.
    // false, with why filled in (e.g. "order 30 is past the end of the order
    // list (24 entries)"), when the song has no such position or never plays
    // it (a pattern break or a jump skips it).
    virtual bool TimeOfPosition(int32_t order, int32_t row, double* seconds, std::string* why) = 0;

    // The row playing at `seconds`: the last row begun at or before it, as
    // the song plays from its start (its first visit where it repeats).
    virtual void PositionAt(double seconds, int32_t* order, int32_t* row) = 0;
};
