// The gamma table: linear channel values (0 to 255) to gamma-corrected ones,
// sampled finely so that smooth ramps stay smooth.
#pragma once

#include <cstdint>

class GammaTable {
public:
    // Fills entryCount entries (at least 256 for a useful table):
    // entry i = round(black + (i / entryCount)^(1 / gamma) * (255 - black)),
    // with black level 0 and gamma 2.5, entry 0 = 0.
    explicit GammaTable(int32_t entryCount);
    ~GammaTable();
    GammaTable(const GammaTable&) = delete;
    GammaTable& operator=(const GammaTable&) = delete;

    // The corrected value (0 to 255) of the channel value x: the entry
    // round((entryCount / 256) * x), the division an integer one. An x that
    // would index past the table (above about 255.97 for 4096 entries) gives
    // the last entry, a negative x entry 0.
    int32_t Lookup(float x) const;

    int32_t EntryCount() const { return entryCount; }
    int32_t Entry(int32_t index) const { return entries[index]; }

private:
    int32_t entryCount;
    float blackLevel = 0.0f;
    float gamma = 2.5f;
    int32_t* entries;  // memory manager
};

extern GammaTable gGammaTable;
