// The display: the window, the frame buffer every effect draws into, and its
// presentation on the screen through a back end (SDL window or headless).
#pragma once

#include <cstdint>

class FlatRenderer;
class FlatTexture;
class KeySource;

// How the viewer asked for the picture; set before Init.
struct DisplayOptions {
    bool headless = false;  // no window at all: frames are only converted
    int32_t scale = 3;      // windowed: the window is 320x240 times this
    int32_t bpp = 32;       // the surface layout: 32, 24, 16 (5-6-5) or 15 (5-5-5)
    bool bgr = false;       // blue in the high bits instead of red
};

class Display {
public:
    Display();
    ~Display();

    void SetResolution(int32_t width, int32_t height);
    void SetWindowed(bool windowed);
    void SetOptions(const DisplayOptions& options);
    void SetRenderer(FlatRenderer* renderer);  // by the renderer's constructor
    FlatRenderer* Renderer();

    void Init();  // window, surface, converter, frame buffer; failures are fatal

    uint32_t* LockFrameBuffer();
    int32_t FrameBufferRowLength();
    void UnlockFrameBuffer();
    void Present();  // pumps window events, converts the rows, shows them

    KeySource* WindowHandle();  // the keyboard binds to this
    int32_t Width();
};

extern Display gDisplay;
