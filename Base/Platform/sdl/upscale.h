// Nearest-neighbour enlargement by a whole factor: every source pixel becomes
// a factor x factor block. Serves the window (32-bit pixels) and the video
// export (8-bit luma planes). Pure code, no SDL.
#pragma once

#include <cstdint>
#include <cstring>

// source: width x height pixels, rows sourcePitch bytes apart.
// destination: width*factor x height*factor pixels, rows destinationPitch
// bytes apart; the caller owns both. factor >= 1.
// Each output block row is written once, pixel by pixel, and then copied
// factor-1 times, so most of the work is plain row copies.
template <typename Pixel>
void ScaleUpWhole(const Pixel* source, int32_t sourcePitch, int32_t width, int32_t height,
                  Pixel* destination, int32_t destinationPitch, int32_t factor) {
    size_t rowBytes = (size_t)width * factor * sizeof(Pixel);
    for (int32_t y = 0; y < height; y++) {
        const Pixel* in = (const Pixel*)((const uint8_t*)source + (int64_t)y * sourcePitch);
        uint8_t* first = (uint8_t*)destination + (int64_t)y * factor * destinationPitch;
        Pixel* out = (Pixel*)first;
        for (int32_t x = 0; x < width; x++) {
            Pixel p = in[x];
            for (int32_t k = 0; k < factor; k++) *out++ = p;
        }
        for (int32_t k = 1; k < factor; k++) memcpy(first + (int64_t)k * destinationPitch, first, rowBytes);
    }
}

// The same for 32-bit pixels, with the output rows written by streaming
// stores that bypass the cache: a window surface is written once a frame and
// not read back by us, so filling the cache with it only costs. Every pixel
// comes out as ScaleUpWhole's. Rows whose start is not 16-byte aligned, or
// machines without SSE2, take the plain path. row: the caller's scratch of
// width * factor pixels, where each output row is built before it is
// streamed out.
void ScaleUpWholeStreamed(const uint32_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                          uint32_t* destination, int32_t destinationPitch, int32_t factor, uint32_t* row);
