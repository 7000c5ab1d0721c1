#include "Base/System/layer.h"

#include <chrono>
#include <thread>

#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/FlatEngine/flattexture.h"
#include "Base/System/utils.h"

// The frame-buffer layer: one texture of frame width x frame height 32-bit
// pixels, made through the renderer device, rows rowLength (= width) apart.
class Layer {
public:
    Layer(FlatRenderer* renderer, int32_t width, int32_t height) {
        texture = renderer->CreateTexture(width, height, 32, 2);
        const TextureCorner corners[4] = {
            {0.0f, 0.0f, 0.0f, 0.0f},
            {(float)width, 0.0f, 1.0f, 0.0f},
            {(float)width, (float)height, 1.0f, 1.0f},
            {0.0f, (float)height, 0.0f, 1.0f},
        };
        texture->SetCorners(corners, 4);
    }
    ~Layer() { delete texture; }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    FlatTexture* texture;  // owned
};

Display::Display() : title("Lumora Demo System") {}

Display::~Display() {
    delete layer;
    layer = nullptr;
    if (backend) {
        backend->Close();
        delete backend;
        backend = nullptr;
    }
}

void Display::SetResolution(int32_t width, int32_t height) {
    this->width = width;
    this->height = height;
}

void Display::SetWindowed(bool windowed) { this->windowed = windowed; }
void Display::SetOptions(const DisplayOptions& options) { this->options = options; }
void Display::SetRenderer(FlatRenderer* renderer) { this->renderer = renderer; }
FlatRenderer* Display::Renderer() { return renderer; }

void Display::SetBackend(DisplayBackend* backend) {
    if (this->backend) {
        this->backend->Close();
        delete this->backend;
    }
    this->backend = backend;
}

void Display::Init() {
    if (layer) return;  // already initialised
    if (width <= 0 || height <= 0)
        FatalError("No resolution set for the display (%d x %d)", width, height);
    // The frame buffer is one of the renderer device's textures.
    if (!renderer) FatalError("No renderer device registered with the display");

    if (!backend) FatalError("No back end set for the display");
    if (!backend->Open(title, width, height, windowed, options))
        FatalError("Could not open the display");

    PixelLayout layout = backend->Layout();
    converter = ChooseConverter(layout.bits, layout.redMask, layout.greenMask, layout.blueMask);
    if (!converter) FatalError("No converter for the screen's pixel format");

    renderer->Init();
    layer = new Layer(renderer, width, height);
}

uint32_t* Display::LockFrameBuffer() {
    if (!layer) FatalError("The display is not initialised");
    uint32_t* pixels = layer->texture->Pixels();
    if (renderer) renderer->BindFrameBuffer();
    return pixels;
}

int32_t Display::FrameBufferRowLength() { return layer ? layer->texture->rowLength : 0; }

void Display::UnlockFrameBuffer() {
    if (layer) layer->texture->ReleasePixels();
}

void Display::Present() {
    if (!layer) return;
    backend->PumpEvents();
    // A minimised window shows nothing and costs nothing; the loop goes on,
    // so the script and the music keep their time.
    if (!backend->IsVisible()) return;
    bool active = backend->IsActive();
    bool shownWindowed = backend->IsWindowed();

    if (active || shownWindowed) {
        void* surface;
        int32_t pitch;
        // A surface that cannot be locked skips this frame, without a pause.
        if (!backend->Lock(&surface, &pitch)) return;

        // Every row of the surface is rewritten, so a surface lost in the
        // background comes back whole with the next frame.
        const uint32_t* source = layer->texture->Pixels();
        const int32_t sourceRowLength = layer->texture->rowLength;
        uint8_t* destination = static_cast<uint8_t*>(surface);
        for (int32_t y = 0; y < height; y++) {
            converter(destination, source, width);
            source += sourceRowLength;
            destination += pitch;
        }

        UnlockFrameBuffer();
        backend->Unlock();
        backend->Show();
        std::this_thread::yield();
        if (active) return;
    }
    // Full screen in the background: nothing is shown and little time taken,
    // while the main loop goes on.
    if (!shownWindowed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

KeySource* Display::WindowHandle() { return backend ? backend->Keys() : nullptr; }
int32_t Display::Width() { return width; }
FlatTexture* Display::FrameBuffer() { return layer ? layer->texture : nullptr; }
DisplayBackend* Display::Backend() { return backend; }
bool Display::IsVisible() { return !backend || backend->IsVisible(); }
