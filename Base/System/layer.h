// The display: the window, the frame buffer every effect draws into, and its
// presentation on the screen through a back end (SDL window or headless).
#pragma once

#include <cstdint>

#include "Base/System/convert.h"
#include "Base/System/display-backend.h"

class FlatRenderer;
class FlatTexture;
class Layer;

class Display {
public:
    Display();
    ~Display();  // frame buffer, then the back end (window) are released
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void SetResolution(int32_t width, int32_t height);
    void SetWindowed(bool windowed);
    void SetOptions(const DisplayOptions& options);
    void SetRenderer(FlatRenderer* renderer);  // by the renderer's constructor
    FlatRenderer* Renderer();
    // Before Init: present through this back end (owned from now on). The
    // program entry picks it (a window, or headless for options.headless);
    // tests hand in a scripted one.
    void SetBackend(DisplayBackend* backend);

    void Init();  // window, surface, converter, frame buffer; failures are fatal

    uint32_t* LockFrameBuffer();
    int32_t FrameBufferRowLength();
    void UnlockFrameBuffer();
    void Present();  // pumps window events, converts the rows, shows them
    // False while the window is minimised or hidden (as of the last Present):
    // a frame drawn then would not be seen.
    bool IsVisible();

    KeySource* WindowHandle();  // the keyboard binds to this
    int32_t Width();

    FlatTexture* FrameBuffer();  // the frame-buffer texture; null before Init
    DisplayBackend* Backend();   // null before Init (unless set)

private:
    int32_t width = 0, height = 0;  // frame size in pixels
    bool windowed = false;
    DisplayOptions options;
    const char* title;
    FlatRenderer* renderer = nullptr;  // not owned
    Converter converter = nullptr;     // chosen by Init from the surface layout
    Layer* layer = nullptr;            // owned: the frame buffer
    DisplayBackend* backend = nullptr; // owned
};

extern Display gDisplay;
