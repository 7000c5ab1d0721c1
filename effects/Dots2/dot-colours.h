// The dot effects' colour table: a spline from azure through pale blue
// towards teal, sampled into one colour per trail generation.
#pragma once

#include <cstdint>

// entryCount packed colours (0x00RRGGBB) sampled from the three-key colour
// spline (0, 180, 255), (147, 218, 247), (27, 113, 149) with zero tangents:
// entry 0 is azure, later entries run past pale blue towards teal. The array
// comes from the memory manager; the caller releases it with MEM_FREE.
uint32_t* MakeDotColourTable(int32_t entryCount);
