#include "Base/System/ResourceLoader/tgaloader.h"

#include <cstdio>
#include <cstring>

#include "Base/System/File.h"
#include "Base/System/byte-order.h"
#include "Base/System/utils.h"

namespace {

constexpr int32_t kHeaderSize = 18;

// Reads the header one field at a time, knowing how many bytes the file has
// left, so that a file cut short inside its header is reported, not read past.
class HeaderReader {
public:
    HeaderReader(File& file, const char* name) : file(file), name(name), left(file.Size()) {}

    uint32_t Field(int32_t bytes) {
        unsigned char value[4] = {0, 0, 0, 0};
        if (left < bytes) FatalError("TGA: %s: file ends inside its header", name);
        file.Read(value, 1, bytes);
        left -= bytes;
        return ReadLittle32(value);
    }

    int32_t Left() const { return left; }
    void Skip(int32_t bytes) {
        file.Seek(bytes, 1);
        left -= bytes;
    }

private:
    File& file;
    const char* name;
    int32_t left;  // bytes of the file not yet read
};

}  // namespace

TgaLoader::TgaLoader() { gResourceManager.RegisterLoader("TGA", this); }

void* TgaLoader::Load(const char* name) {
    TgaImageRecord* image = static_cast<TgaImageRecord*>(MEM_ALLOC(sizeof(TgaImageRecord)));
    File file;
    file.Open(name);
    HeaderReader header(file, name);

    // The header, checked field by field in file order; the fixed texts are
    // followed by the file's name.
    uint32_t idLength = header.Field(1);
    if (header.Field(1) != 0) FatalError("TGA: ColorMapType nicht 0! (%s)", name);
    if (header.Field(1) != 2) FatalError("TGA: ImageTypeCode nicht 2! (%s)", name);
    header.Field(4);  // colour map start and length: not checked
    if (header.Field(1) != 0) FatalError("TGA: ColorMapSpecification nicht 0! (%s)", name);
    if (header.Field(2) != 0) FatalError("TGA: X-Origin nicht 0! (%s)", name);
    header.Field(2);  // Y origin: not checked
    image->width = (int32_t)header.Field(2);
    image->height = (int32_t)header.Field(2);
    if (header.Field(1) != 32) FatalError("TGA: Image Pixel Size nicht 32! (%s)", name);
    if (header.Field(1) != 8) FatalError("TGA: Image Description Byte nicht 8! (%s)", name);

    // Sizes the pixel buffer cannot take, and files shorter than their header says.
    int64_t pixelCount = (int64_t)image->width * image->height;
    if (pixelCount == 0) FatalError("TGA: %s: width or height is 0", name);
    if (pixelCount > INT32_MAX / 4) FatalError("TGA: %s: %d x %d pixels are too many", name, image->width, image->height);
    if (header.Left() < (int32_t)idLength) FatalError("TGA: %s: file ends inside its image ID", name);
    header.Skip((int32_t)idLength);
    if (header.Left() < pixelCount * 4) FatalError("TGA: %s: file ends inside its pixels", name);

    int32_t rowBytes = image->width * 4;
    image->pixels = static_cast<uint32_t*>(MEM_ALLOC(pixelCount * 4));
    file.Read(image->pixels, 4, (int32_t)pixelCount);
    file.Close();

    // The file stores the bottom row first: swap rows to top-down through
    // one row of spare memory. The middle row of an odd height stays.
    unsigned char* row = static_cast<unsigned char*>(MEM_ALLOC(rowBytes));
    unsigned char* pixels = reinterpret_cast<unsigned char*>(image->pixels);
    for (int32_t i = 0; i < image->height / 2; i++) {
        unsigned char* top = pixels + (int64_t)i * rowBytes;
        unsigned char* bottom = pixels + (int64_t)(image->height - 1 - i) * rowBytes;
        memcpy(row, top, rowBytes);
        memcpy(top, bottom, rowBytes);
        memcpy(bottom, row, rowBytes);
    }
    MEM_FREE(row);
    return image;
}

void TgaLoader::Save(void* object, const char* name) {
    const TgaImageRecord* image = static_cast<const TgaImageRecord*>(object);
    if (image->width < 1 || image->width > 65535 || image->height < 1 || image->height > 65535)
        FatalError("TGA: %s: %d x %d pixels do not fit a TGA file", name, image->width, image->height);
    // Folders are separated by backslashes in names, as File reads them.
    char path[1024];
    snprintf(path, sizeof path, "%s", name);
    for (char* c = path; *c; c++)
        if (*c == '\\') *c = '/';
    FILE* out = fopen(path, "wb");
    if (!out) FatalError("TGA: %s could not be created", name);
    unsigned char header[kHeaderSize] = {0};
    header[2] = 2;
    header[12] = (unsigned char)(image->width & 0xFF);
    header[13] = (unsigned char)(image->width >> 8);
    header[14] = (unsigned char)(image->height & 0xFF);
    header[15] = (unsigned char)(image->height >> 8);
    header[16] = 32;
    header[17] = 8;
    bool ok = fwrite(header, 1, kHeaderSize, out) == kHeaderSize;
    for (int32_t y = image->height - 1; y >= 0 && ok; y--)  // bottom row first
        ok = fwrite(image->pixels + (int64_t)y * image->width, 4, image->width, out) == (size_t)image->width;
    if (fclose(out) != 0 || !ok) FatalError("TGA: %s could not be written", name);
}

void TgaLoader::Unload(void* object) {
    TgaImageRecord* image = static_cast<TgaImageRecord*>(object);
    MEM_FREE(image->pixels);
    MEM_FREE(image);
}
