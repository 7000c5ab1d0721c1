/*
 * Turns the depth and colour order the viewer asked for into the surface's storage bits and its
 * red, green and blue masks.
 */
#include "Base/System/display-backend.h"

PixelLayout LayoutForOptions(const DisplayOptions& options) {
    bool bgr = options.bgr;
    switch (options.bpp) {
        case 32:
            return bgr ? PixelLayout{32, 0x000000FF, 0x0000FF00, 0x00FF0000}
                       : PixelLayout{32, 0x00FF0000, 0x0000FF00, 0x000000FF};
        case 24:
            return bgr ? PixelLayout{24, 0x0000FF, 0x00FF00, 0xFF0000}
                       : PixelLayout{24, 0xFF0000, 0x00FF00, 0x0000FF};
        case 16:
            return bgr ? PixelLayout{16, 0x001F, 0x07E0, 0xF800}
                       : PixelLayout{16, 0xF800, 0x07E0, 0x001F};
        // A 5-5-5 surface still stores 16 bits per pixel, so only its masks set it apart from
        // 5-6-5.
        case 15:
            return bgr ? PixelLayout{16, 0x001F, 0x03E0, 0x7C00}
                       : PixelLayout{16, 0x7C00, 0x03E0, 0x001F};
        default:
            // An unlisted depth keeps its bits but gets zero masks.
            return PixelLayout{options.bpp, 0, 0, 0};
    }
}
