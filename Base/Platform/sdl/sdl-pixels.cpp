/*
 * Finds the SDL format whose bytes per pixel and red, green and blue masks equal a pixel layout's,
 * and converts 0x00RRGGBB frame-buffer pixels into it with SDL_ConvertPixels. A layout that no
 * candidate matches gives 0, and the conversion then reports false.
 */
#include "Base/Platform/sdl/sdl-pixels.h"

#include <SDL.h>

namespace {
// The candidates are tried in this order, and the first match is returned.
const Uint32 kFormats[] = {
    SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_XBGR8888, SDL_PIXELFORMAT_BGR24,
    SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_RGB565,   SDL_PIXELFORMAT_BGR565,
    SDL_PIXELFORMAT_RGB555,   SDL_PIXELFORMAT_BGR555,
};
}  // namespace

uint32_t SdlFormatForLayout(const PixelLayout& layout) {
    // SDL counts 5-5-5 as 15 bits; the layouts count storage bits, as the
    // converter table does, so compare by bytes per pixel and masks.
    for (Uint32 format : kFormats) {
        int bpp;
        Uint32 red, green, blue, alpha;
        // A format SDL can't describe by masks is skipped; the alpha mask is read but never
        // compared.
        if (!SDL_PixelFormatEnumToMasks(format, &bpp, &red, &green, &blue, &alpha)) continue;
        if ((int32_t)SDL_BYTESPERPIXEL(format) * 8 == layout.bits && red == layout.redMask &&
            green == layout.greenMask && blue == layout.blueMask)
            return format;
    }
    return 0;
}

bool ConvertPixelsSdl(const uint32_t* source, int32_t sourcePitch, void* destination,
                      int32_t destinationPitch, int32_t width, int32_t height,
                      const PixelLayout& layout) {
    Uint32 format = SdlFormatForLayout(layout);
    // With no matching format nothing is written to destination.
    if (!format) return false;
    return SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_XRGB8888, source, sourcePitch, format,
                             destination, destinationPitch) == 0;
}
