// The narrow interface between the display (Base/System/layer) and the thing
// that actually shows pixels: an SDL window or a headless memory surface.
// The display owns the logic (frame buffer, converter choice, row loop,
// active rule); a back end only opens a surface of a fixed pixel layout, lends
// out its rows, shows them and reports window events and keys.
//
// The engine states here what it needs; the back ends in Base/Platform/
// implement it (Base/Platform/backends.h makes them). The program entry picks
// one and hands it to the display with Display::SetBackend before Init.
#pragma once

#include <cstdint>

#include "Base/System/key-source.h"

// How the picture fills a full screen or a resized window (see
// Base/Platform/sdl/scaler.h): whole multiples only, sharp even blocks, nearest
// pixels, or sharp with scan lines.
enum class ScaleMode { Integer, Sharp, Fit, Crt };

// How the viewer asked for the picture; handed to the display before Init,
// and by it to the back end's Open.
struct DisplayOptions {
    bool headless = false;  // no window at all: frames are only converted
    int32_t scale = 3;      // windowed: the window is 320x240 times this
    ScaleMode scaleMode = ScaleMode::Sharp;
    bool vsync = false;     // presentation waits for the display's refresh
    int32_t bpp = 32;       // the surface layout: 32, 24, 16 (5-6-5) or 15 (5-5-5)
    bool bgr = false;       // blue in the high bits instead of red
};

// A surface's pixel layout: storage bits per pixel (32, 24 or 16; 5-5-5
// surfaces report 16) and the colour masks within the little-endian pixel.
struct PixelLayout {
    int32_t bits;
    uint32_t redMask, greenMask, blueMask;
};

// The layout that options.bpp and options.bgr ask for: 32, 24, 16 (5-6-5) or
// 15 (5-5-5), red in the high bits unless bgr. Any other depth gives that many
// bits with zero masks, a layout no converter serves.
PixelLayout LayoutForOptions(const DisplayOptions& options);

class DisplayBackend {
public:
    virtual ~DisplayBackend() {}

    // Opens the window (or memory surface) for a width x height picture in the
    // layout LayoutForOptions(options). Set-up failures with a cause worth
    // naming are fatal inside; false means a failure without one.
    virtual bool Open(const char* title, int32_t width, int32_t height, bool windowed,
                      const DisplayOptions& options) = 0;
    virtual PixelLayout Layout() = 0;

    // Lends out the surface: *pixels points to the first row, rows are *pitch
    // bytes apart, each at least width pixels of the layout. Every row must be
    // written completely before Unlock. False: the frame cannot be drawn now.
    virtual bool Lock(void** pixels, int32_t* pitch) = 0;
    virtual void Unlock() = 0;
    virtual void Show() = 0;  // puts the last unlocked picture on the screen

    virtual void PumpEvents() = 0;  // window events and keys; call once per frame
    virtual bool IsActive() = 0;    // false while full screen without focus
    // False while the window is minimised or hidden: nothing needs drawing
    // or showing until it is back.
    virtual bool IsVisible() { return true; }
    virtual bool IsWindowed() = 0;  // current mode (a viewer may toggle it)

    // The last left click on the picture since the last call, in picture
    // pixels (x from 0 to width - 1, y from 0 to height - 1); false when
    // there was none. A back end without a pointer never has one.
    virtual bool TakeClick(int32_t* /*x*/, int32_t* /*y*/) { return false; }

    virtual KeySource* Keys() = 0;  // key events and the close request
    virtual void Close() = 0;       // releases everything; safe to call twice
};
