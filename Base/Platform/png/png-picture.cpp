#include "Base/Platform/png/png-picture.h"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kTgaHeaderSize = 18;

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

    tga->assign(kTgaHeaderSize + rgba.size(), 0);
    unsigned char* header = tga->data();
    header[2] = 2;  // uncompressed true colour
    header[12] = (unsigned char)(width & 0xFF);
    header[13] = (unsigned char)(width >> 8);
    header[14] = (unsigned char)(height & 0xFF);
    header[15] = (unsigned char)(height >> 8);
    header[16] = 32;
    header[17] = 8;  // 8 alpha bits, origin at the lower left
    unsigned char* out = tga->data() + kTgaHeaderSize;
    for (long long y = height - 1; y >= 0; y--) {
        const unsigned char* in = rgba.data() + (size_t)y * (size_t)width * 4;
        for (long long x = 0; x < width; x++, in += 4, out += 4) {
            if (in[3] < 128) continue;  // stays 0: transparent
            out[0] = in[2] ? in[2] : 1;  // blue
            out[1] = in[1] ? in[1] : 1;  // green
            out[2] = in[0] ? in[0] : 1;  // red
        }
    }
    return true;
}
