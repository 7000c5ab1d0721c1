// Lays a song and its samples out as a 4-channel ProTracker module ("M.K."):
// the 20-byte title, 31 sample headers, the order list, the patterns (four
// bytes a cell) and the 8-bit sample data.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/modgen/song.h"
#include "tools/modgen/synth.h"

// samples[n] belongs to song.instruments[n].
std::vector<uint8_t> WriteModule(const Song& song, const std::vector<Sample>& samples);
