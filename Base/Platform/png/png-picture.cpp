#include "Base/Platform/png/png-picture.h"

#include <png.h>

#include <cstdint>
#include <cstring>

#include "Base/System/tga-format.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's own words for what it could not read.
std::string Reason(const png_image& image) {
    const char* message = image.message;
    return message[0] ? message : "damaged";
}

}  // namespace

bool LooksLikePng(const unsigned char* bytes, size_t size) {
    return size >= sizeof kSignature && memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

bool PngToTga(const unsigned char* bytes, size_t size, std::vector<unsigned char>* tga, std::string* fault) {
    if (!LooksLikePng(bytes, size)) {
        *fault = "not a PNG picture";
        return false;
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        *fault = "not a readable PNG picture: " + Reason(image);
        return false;
    }
    const long long width = image.width, height = image.height;
    if (width > kPngMaxSide || height > kPngMaxSide || width * height > kPngMaxPixels) {
        png_image_free(&image);
        *fault = std::to_string(width) + " x " + std::to_string(height) + " pixels is too large for a picture (at most " +
                 std::to_string(kPngMaxSide) + " on a side, " + std::to_string(kPngMaxPixels) + " pixels)";
        return false;
    }
    // 8-bit sRGB red, green, blue, alpha, not premultiplied: the colours as
    // the author painted them, whatever the file's own layout.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba((size_t)width * (size_t)height * 4);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        *fault = "not a readable PNG picture: " + Reason(image);
        png_image_free(&image);
        return false;
    }

    // Below half alpha the sprites' transparent 0x000000; every other pixel
    // keeps each channel at least 1, so it is never taken for transparent.
    std::vector<uint32_t> pixels((size_t)width * (size_t)height, 0);
    const unsigned char* in = rgba.data();
    for (uint32_t& p : pixels) {
        if (in[3] >= 128) {
            uint32_t r = in[0] ? in[0] : 1, g = in[1] ? in[1] : 1, b = in[2] ? in[2] : 1;
            p = (r << 16) | (g << 8) | b;
        }
        in += 4;
    }
    *tga = EncodeTga(pixels.data(), (int32_t)width, (int32_t)height);
    return true;
}
