// Little-endian 32-bit words in byte buffers, the order every file format of
// the program stores its numbers in. Pure code, shared by readers and tools.
#pragma once

#include <cstdint>

inline uint32_t ReadLittle32(const unsigned char* bytes) {
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

inline void WriteLittle32(unsigned char* bytes, uint32_t value) {
    bytes[0] = (unsigned char)value;
    bytes[1] = (unsigned char)(value >> 8);
    bytes[2] = (unsigned char)(value >> 16);
    bytes[3] = (unsigned char)(value >> 24);
}
