// The loader of uncompressed 32-bit TGA images for the resource manager.
//
// Accepts exactly one variant: image type 2 (uncompressed true colour), no
// colour map, 32 bits per pixel, descriptor 8 (8 alpha bits, origin in the
// lower left corner), X origin 0. Anything else is fatal, with the check that
// fails first in file order.
#pragma once

#include <cstdint>

#include "Base/System/resource.h"

// What Load returns (the data of a "TGA" resource). The record and its pixels
// come from the memory manager.
struct TgaImageRecord {
    int32_t width;
    int32_t height;
    // width * height pixels, rows top to bottom; each pixel the word
    // 0xAARRGGBB (bytes in memory: blue, green, red, alpha), taken from the
    // file unchanged.
    uint32_t* pixels;
};

class TgaLoader : public ResourceLoader {
public:
    TgaLoader();  // registers with gResourceManager under "TGA"

    // Reads name through File (archive first, then disk) into a new
    // TgaImageRecord. A bad header, or a file shorter than its header says,
    // is fatal.
    void* Load(const char* name) override;
    // Writes a TgaImageRecord to the disk file name in the accepted layout.
    void Save(void* object, const char* name) override;
    // Frees the pixels, then the record.
    void Unload(void* object) override;
};

extern TgaLoader gTgaLoader;
