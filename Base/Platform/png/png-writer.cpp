#include "Base/Platform/png/png-writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// Closes and removes a file that could not be written whole, keeping the
// errno of the failure (EIO when nothing set one) for the caller's message.
bool Discard(FILE* file, const char* path, int error) {
    if (file) fclose(file);
    remove(path);
    errno = error ? error : EIO;
    return false;
}

// libpng's errors come back as a false result; its own message to stderr
// would only repeat what the caller reports.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const char* path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t rowLength, int32_t level) {
    if (!path || !pixels || width <= 0 || height <= 0 || rowLength < width) {
        errno = EINVAL;
        return false;
    }
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    errno = 0;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return Discard(file, path, ENOMEM);
    }
    // One row of 8-bit R, G, B; declared before setjmp so a libpng error
    // (which longjmps back here) leaves it in a defined state.
    std::vector<png_byte> row((size_t)width * 3);
    if (setjmp(png_jmpbuf(png))) {
        // A failed write (libpng's fwrite came up short) leaves its errno.
        int error = errno;
        png_destroy_write_struct(&png, &info);
        return Discard(file, path, error);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (level >= 1 && level <= 9) png_set_compression_level(png, level);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; y++) {
        const uint32_t* source = pixels + (size_t)y * rowLength;
        png_byte* out = row.data();
        for (int32_t x = 0; x < width; x++) {
            uint32_t p = source[x];
            out[0] = (png_byte)(p >> 16);
            out[1] = (png_byte)(p >> 8);
            out[2] = (png_byte)p;
            out += 3;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A full disk may show up only when the buffered bytes are written out.
    int error = ferror(file) ? (errno ? errno : EIO) : 0;
    if (fclose(file) != 0 && !error) error = errno ? errno : EIO;
    if (error) return Discard(nullptr, path, error);
    return true;
}
