// Makes an instrument's 8-bit sample from its settings (song.h). The result
// is the same on every run: the noise comes from a private generator seeded
// by the instrument's `seed`.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/modgen/song.h"

struct Sample {
    std::vector<int8_t> data;  // even length, at most 131070 bytes
    int loopStart = 0;         // bytes, even
    int loopLength = 0;        // bytes, even; 0 = plays once
};

// Playback rate in bytes a second of a note index (0 = C-1) on the Amiga's
// PAL clock, the rate modules are tuned to.
double RateOfNote(int note);

// The ProTracker period of a note index 0..35, without finetune.
int PeriodOfNote(int note);

Sample Synthesise(const InstrumentSettings& settings);
