// The music's own clock: where a position of the song (an entry of its order
// list and a row of that entry's pattern) lies in time, as the module player
// plays it, speed and tempo changes, pattern breaks and jumps included. The
// sound back ends answer it from the module they were given (Sound::Music);
// the sequencer asks it for events the script places on the music
// ("@ORDER:ROW"), and --check and the preview for the row playing at a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One note of the song as it plays from its start to its end once: a row's
// cell holding a note (1 to 120; note-off, note-cut, fade and empty cells are
// none), at the start of each visit of its row (a pattern loop's repeats
// included), note delays ignored.
struct MusicNote {
    double time;         // seconds from the song's start of this visit of the row
    int32_t order, row;  // the position
    int32_t channel;     // 1 = the first, as trackers number them
    int32_t instrument;  // the instrument column; 0 when empty
    int32_t note;        // 1 to 120
};

// One visit of a row as the song plays (a pattern loop's repeats included).
struct MusicRow {
    double time;         // seconds from the song's start, as for MusicNote
    int32_t order, row;  // the position
    bool first;          // its first visit: the time TimeOfPosition gives the position
};

struct MusicNotes {
    int32_t channels = 0;     // the module's channels
    int32_t instruments = 0;  // its instruments, or its samples where it has none (a MOD)
    std::vector<MusicNote> notes;  // in the order they play
    std::vector<MusicRow> rows;    // every row visited, in play order (where a key may snap)
};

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

    // Every note of the song, in play order (MusicNotes above). Worked out
    // on the first call (a walk of the whole song) and kept as long as the
    // module.
    virtual const MusicNotes& Notes() = 0;
};

