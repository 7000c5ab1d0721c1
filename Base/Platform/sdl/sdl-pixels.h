// SDL pixel formats for our surface layouts, and SDL's own converter (the
// yardstick of bench/converters.cpp). No SDL header here: callers outside
// Base/Platform use it too.
#pragma once

#include <cstdint>

#include "Base/System/display-backend.h"

// The SDL pixel format (an SDL_PixelFormatEnum value) whose memory layout is
// the given layout; 0 when SDL has none.
uint32_t SdlFormatForLayout(const PixelLayout& layout);

// Converts width x height frame-buffer pixels (0x00RRGGBB words, rows
// sourcePitch bytes apart) into the layout with SDL_ConvertPixels. False when
// SDL refuses.
bool ConvertPixelsSdl(const uint32_t* source, int32_t sourcePitch, void* destination,
                      int32_t destinationPitch, int32_t width, int32_t height,
                      const PixelLayout& layout);
