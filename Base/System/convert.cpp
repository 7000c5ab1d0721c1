#include "Base/System/convert.h"

#include <cstring>

// Plain per-pixel loops. A 320-pixel row fits in the cache many times over and
// the compiler vectorises these loops; see bench/converters.cpp.

void ConvertCopy32(void* destination, const uint32_t* source, int32_t count) {
    if (count <= 0) return;
    memcpy(destination, source, (size_t)count * 4);
}

void ConvertSwap32(void* destination, const uint32_t* source, int32_t count) {
    uint32_t* out = static_cast<uint32_t*>(destination);
    for (int32_t i = 0; i < count; i++) {
        uint32_t p = source[i];
        out[i] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    }
}

void ConvertPack24(void* destination, const uint32_t* source, int32_t count) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; i++) {
        uint32_t p = source[i];
        out[0] = (uint8_t)p;          // blue
        out[1] = (uint8_t)(p >> 8);   // green
        out[2] = (uint8_t)(p >> 16);  // red
        out += 3;
    }
}

void ConvertPack24Swapped(void* destination, const uint32_t* source, int32_t count) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; i++) {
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
