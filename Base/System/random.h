// The program's random numbers: the classic runtime-library recurrence
//   state = state * 214013 + 2531011 (mod 2^32), value = (state >> 16) & 0x7FFF
// with one state for the main thread. glibc's rand() follows another rule, so
// effects that must look the same on every run draw from here.
#pragma once

#include <cstdint>

void SeedRand(uint32_t seed);  // like srand; the state starts at 1
int Rand();                    // 0 to 32767, like rand

// The same recurrence with a state of its own, for classes that keep a private
// generator.
struct RandomState {
    uint32_t state = 1;
    int Next() {
        state = state * 214013u + 2531011u;
        return (int)((state >> 16) & 0x7FFF);
    }
};
