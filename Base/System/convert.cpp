#include "Base/System/convert.h"

#include <cstring>

// Plain loops over raw pointers; the compiler vectorises the per-pixel ones
// (see bench/converters.cpp). Multi-byte destination values are stored
// little-endian, the layout of the screen surfaces on this platform.

void ConvertCopy32(void* destination, const uint32_t* source, int32_t count) {
    if (count <= 0) return;
    memcpy(destination, source, (size_t)count * 4);
}

static inline uint32_t SwapRedBlue(uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

void ConvertSwap32(void* destination, const uint32_t* source, int32_t count) {
    uint32_t* out = static_cast<uint32_t*>(destination);
    for (int32_t i = 0; i < count; i++) {
        out[i] = SwapRedBlue(source[i]);
    }
}

// Packs four 24-bit values (the low three bytes of each word) into three
// little-endian words: twelve bytes with one store per word instead of one per
// byte. The remaining 0 to 3 pixels go byte by byte with the same layout.
static inline void Pack24Block(uint8_t* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t w0 = (a & 0xFFFFFF) | (b << 24);
    uint32_t w1 = ((b >> 8) & 0xFFFF) | (c << 16);
    uint32_t w2 = ((c >> 16) & 0xFF) | (d << 8);
    memcpy(out, &w0, 4);
    memcpy(out + 4, &w1, 4);
    memcpy(out + 8, &w2, 4);
}

void ConvertPack24(void* destination, const uint32_t* source, int32_t count) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4, out += 12)
        Pack24Block(out, source[i], source[i + 1], source[i + 2], source[i + 3]);
    for (; i < count; i++) {
        uint32_t p = source[i];
        out[0] = (uint8_t)p;          // blue
        out[1] = (uint8_t)(p >> 8);   // green
        out[2] = (uint8_t)(p >> 16);  // red
        out += 3;
    }
}

void ConvertPack24Swapped(void* destination, const uint32_t* source, int32_t count) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4, out += 12)
        // A byte swap moves red to the low byte and blue to the third; the
        // shift drops the top byte: the value 0x00BBGGRR.
        Pack24Block(out, __builtin_bswap32(source[i]) >> 8, __builtin_bswap32(source[i + 1]) >> 8,
                    __builtin_bswap32(source[i + 2]) >> 8, __builtin_bswap32(source[i + 3]) >> 8);
    for (; i < count; i++) {
        uint32_t p = source[i];
        out[0] = (uint8_t)(p >> 16);  // red
        out[1] = (uint8_t)(p >> 8);   // green
        out[2] = (uint8_t)p;          // blue
        out += 3;
    }
}

void Convert565(void* destination, const uint32_t* source, int32_t count) {
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (int32_t i = 0; i < count; i++) {
        uint32_t p = source[i];
        out[i] = (uint16_t)(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
    }
}

void Convert565Swapped(void* destination, const uint32_t* source, int32_t count) {
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (int32_t i = 0; i < count; i++) {
        uint32_t p = source[i];
        out[i] = (uint16_t)(((p << 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 19) & 0x001F));
    }
}

void Convert555(void* destination, const uint32_t* source, int32_t count) {
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (int32_t i = 0; i < count; i++) {
        uint32_t p = source[i];
        out[i] = (uint16_t)(((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
    }
}

void Convert555Swapped(void* destination, const uint32_t* source, int32_t count) {
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (int32_t i = 0; i < count; i++) {
        uint32_t p = source[i];
        out[i] = (uint16_t)(((p << 7) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 19) & 0x001F));
    }
}

namespace {
struct ConverterEntry {
    int32_t bits;
    uint32_t red, green, blue;
    Converter convert;
};

const ConverterEntry kConverters[] = {
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, ConvertCopy32},
    {32, 0x000000FF, 0x0000FF00, 0x00FF0000, ConvertSwap32},
    {24, 0xFF0000, 0x00FF00, 0x0000FF, ConvertPack24},
    {24, 0x0000FF, 0x00FF00, 0xFF0000, ConvertPack24Swapped},
    {16, 0xF800, 0x07E0, 0x001F, Convert565},
    {16, 0x001F, 0x07E0, 0xF800, Convert565Swapped},
    {16, 0x7C00, 0x03E0, 0x001F, Convert555},
    {16, 0x001F, 0x03E0, 0x7C00, Convert555Swapped},
};
}  // namespace

Converter ChooseConverter(int32_t bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    for (const ConverterEntry& entry : kConverters) {
        if (entry.bits == bits && entry.red == redMask && entry.green == greenMask &&
            entry.blue == blueMask)
            return entry.convert;
    }
    return nullptr;
}
