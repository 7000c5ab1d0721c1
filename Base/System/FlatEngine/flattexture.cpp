#include "Base/System/FlatEngine/flattexture.h"

#include <cstring>

#include "Base/System/memory.h"
#include "Base/System/utils.h"

namespace {
const char* const kSource = "Base\\System\\FlatEngine\\flattexture";
}

FlatTexture::FlatTexture(int32_t width, int32_t height, int32_t kind)
    : height(height), width(width), kind(kind), rowLength(width), pixels(nullptr) {
    // A size that does not fit the allocator's 32-bit count would wrap into a
    // small block that every row walk then overruns.
    int64_t bytes = (int64_t)width * height * 4;
    if (width < 0 || height < 0 || bytes > INT32_MAX)
        FatalError("Texture size %d x %d is not possible", width, height);
    pixels = static_cast<uint32_t*>(gMemoryManager.Alloc((int32_t)bytes, kSource, __LINE__));
    // Cleared to black: the frame buffer is one of these, and a frame drawn
    // before any effect runs must show black, the same on every run, not
    // whatever the heap held.
    memset(pixels, 0, (size_t)bytes);
}

FlatTexture::~FlatTexture() { gMemoryManager.Free(pixels, kSource, __LINE__); }

void FlatTexture::Reserved() {}
uint32_t* FlatTexture::Pixels() { return pixels; }
void FlatTexture::ReleasePixels() {}
void FlatTexture::SetCorners(const TextureCorner*, int32_t) {}
