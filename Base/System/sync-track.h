// Sync tracks: numbers that move with the music. A track is a list of keys
// (a time and a value, and how the value goes on to the next key), or a HITS
// track, which jumps to a peak at every note of one channel and instrument and
// falls back to 0. The script's [TRACKS] section declares them, FOLLOW lines
// tie an effect's live parameter to one, and every frame hands each followed
// parameter the track's value at the frame's script time.
//
// A track's value is a pure function of the script time, so a run-up, a
// replay and a fresh run all see the same numbers at the same frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a key's value goes on to the next key's: u runs from 0 at this key to
// 1 at the next.
enum class Interpolation : int32_t {
    Step,    // this key's value until the next key
    Linear,  // v + (next - v) * u
    Smooth,  // v + (next - v) * u^2 (3 - 2u)
    Ramp,    // v + (next - v) * u^2
};

// The value u (0 to 1) of the way from `from` to `to`.
double Interpolate(double from, double to, double u, Interpolation interpolation);

// The script's word for it ("step", "linear", "smooth", "ramp"), and back;
// false for any other word (exact, lower case).
const char* InterpolationName(Interpolation interpolation);
bool ParseInterpolation(const char* word, Interpolation* interpolation);

struct TrackKey {
    double time = 0;    // script seconds (an "@" time as the sequencer places it)
    double value = 0;   // a number, or a colour as 0xRRGGBB
    Interpolation interpolation = Interpolation::Step;  // from this key to the next
    int32_t line = 0;   // the script line that wrote it
};

struct SyncTrack {
    enum class Kind : int32_t { Number, Colour, Hits };

    std::string name;
    Kind kind = Kind::Number;
    int32_t line = 0;            // the line that declared it (its first key, or its HITS line)
    std::vector<TrackKey> keys;  // Number and Colour: in time order

    // HITS: the notes on this channel (1 = the first) with this instrument
    // (0: any) send the value to peak, falling linearly to 0 over decay seconds.
    int32_t channel = 0;
    int32_t instrument = 0;
    double peak = 0;
    double decay = 0;
    std::vector<double> hits;  // the script times of those notes, rising
};

// The track's value at script time now. A key counts as reached from
// kAbsoluteTimeSlack before its time, as "@" events do, so a step key and an
// event at the same time take effect in the same frame. Before the first key
// the first key's value holds, from the last key on the last one's. A colour
// track is interpolated channel by channel, each rounded to the nearest whole
// number (halves up), and its value is the integer 0xRRGGBB. A track with no
// key (and a HITS track before its first note) is 0.
double TrackValue(const SyncTrack& track, double now);
