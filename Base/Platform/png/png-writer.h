// Frame recording: one frame buffer as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>

// pixels: width x height words 0x00RRGGBB (the top byte is dropped), rows
// rowLength pixels apart. level: zlib's compression level, 1 (fastest) to 9,
// or -1 for its default. Returns false when the file cannot be written, with
// errno telling why (EIO where the cause is unknown); a file cut short by a
// failed write (a full disk, a file-size limit) is removed.
bool WritePng(const char* path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t rowLength, int32_t level = -1);
