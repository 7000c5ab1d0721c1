// The show's blue ramp, for ParticleStorm's particles, Keftales' rings and the
// trails of Dots2 and Sin3DDots: azure
// (0, 180, 255), pale blue (147, 218, 247) and dark teal (27, 113, 149) as the
// three keys of a colour spline with zero tangents.
#pragma once

#include <cstdint>

// entryCount packed colours 0x00RRGGBB sampled from the ramp (MakeColourTable):
// entry 0 is azure, the middle entry pale blue, the last next to dark teal.
// The array comes from the memory manager; the caller releases it with MEM_FREE.
uint32_t* MakeStormColourTable(int32_t entryCount);
