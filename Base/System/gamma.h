// The gamma table: linear channel values to gamma-corrected ones.
#pragma once

#include <cstdint>

class GammaTable {
public:
    explicit GammaTable(int32_t entryCount) {}
};

extern GammaTable gGammaTable;
