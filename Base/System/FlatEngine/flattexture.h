// A plain 32-bit pixel surface made by the renderer device. The display's
// frame buffer is one of them.
#pragma once

#include <cstdint>

// One corner of a texture's rectangle on the screen, with its texture
// coordinates. Handed to SetCorners, which nothing reads.
struct TextureCorner {
    float x, y;  // pixels
    float u, v;  // 0..1
};

class FlatTexture {
public:
    // width x height pixels, cleared to 0; the pixels belong to the texture.
    FlatTexture(int32_t width, int32_t height, int32_t kind);
    virtual ~FlatTexture();
    FlatTexture(const FlatTexture&) = delete;
    FlatTexture& operator=(const FlatTexture&) = delete;

    virtual void Reserved();
    virtual uint32_t* Pixels();
    virtual void ReleasePixels();  // no effect: the pixels stay where they are
    virtual void SetCorners(const TextureCorner* corners, int32_t count);  // ignored

    int32_t height;     // rows
    int32_t width;      // pixels per row
    int32_t kind;       // stored, not interpreted (the display passes 2)
    int32_t rowLength;  // pixels from one row to the next; equals width
    uint32_t* pixels;   // width x height words 0x00RRGGBB, from the memory manager
};
