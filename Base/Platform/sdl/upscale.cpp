/*
 * Enlarges 32-bit pixels by a whole factor, building each output row once in the caller's scratch
 * row and streaming it to its factor destination rows with SSE2 non-temporal stores. Without SSE2,
 * with an unaligned destination or pitch, or with an output row under four pixels, the work goes
 * to ScaleUpWhole.
 */
#include "Base/Platform/sdl/upscale.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void ScaleUpWholeStreamed(const uint32_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                          uint32_t* destination, int32_t destinationPitch, int32_t factor, uint32_t* row) {
#if defined(__SSE2__)
    int32_t outWidth = width * factor;
    // Both start and pitch must be multiples of 16 so that every row begins aligned, as
    // _mm_stream_si128 requires.
    bool aligned = ((uintptr_t)destination % 16) == 0 && destinationPitch % 16 == 0;
    if (aligned && outWidth >= 4) {
        // One output row is built in the cached scratch row, then streamed
        // out factor times: four pixels a store, the last 0..3 plainly.
        int32_t blocks = outWidth / 4;
        for (int32_t y = 0; y < height; y++) {
            const uint32_t* in = (const uint32_t*)((const uint8_t*)source + (int64_t)y * sourcePitch);
            uint32_t* r = row;
            for (int32_t x = 0; x < width; x++)
                for (int32_t k = 0; k < factor; k++) *r++ = in[x];
            for (int32_t k = 0; k < factor; k++) {
                uint8_t* outRow = (uint8_t*)destination + ((int64_t)y * factor + k) * destinationPitch;
                __m128i* out = (__m128i*)outRow;
                const __m128i* from = (const __m128i*)row;
                // The scratch row has no alignment rule, so it is read with unaligned loads.
                for (int32_t b = 0; b < blocks; b++) _mm_stream_si128(out + b, _mm_loadu_si128(from + b));
                for (int32_t x = blocks * 4; x < outWidth; x++) ((uint32_t*)outRow)[x] = row[x];
            }
        }
        // Streaming stores are weakly ordered; the fence orders them before anything the caller
        // does next.
        _mm_sfence();
        return;
    }
#endif
    ScaleUpWhole(source, sourcePitch, width, height, destination, destinationPitch, factor);
}
