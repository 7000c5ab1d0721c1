// The headless back end: no window, a memory surface of the chosen layout so
// that the converters run exactly as for a screen. Always active, no keys,
// never closed by a viewer.
#include <cstdlib>
#include <cstring>

#include "Base/Platform/backends.h"
#include "Base/System/display-backend.h"

namespace {

class HeadlessDisplay : public DisplayBackend, public KeySource {
public:
    ~HeadlessDisplay() override { Close(); }

    bool Open(const char*, int32_t width, int32_t height, bool,
              const DisplayOptions& options) override {
        layout = LayoutForOptions(options);
        int32_t bytes = (layout.bits + 7) / 8;
        if (width <= 0 || height <= 0 || bytes <= 0 || width > 65536 || height > 65536) return false;
        // Rows are padded like a video surface's, so the display has to step
        // by the pitch rather than by width x bytes per pixel.
        pitch = width * bytes + kRowPadding;
        surface = static_cast<uint8_t*>(calloc((size_t)pitch, (size_t)height));
        return surface != nullptr;
    }
    PixelLayout Layout() override { return layout; }

    bool Lock(void** pixels, int32_t* rowPitch) override {
        if (!surface) return false;
        *pixels = surface;
        *rowPitch = pitch;
        return true;
    }
    void Unlock() override {}
    void Show() override {}
    void PumpEvents() override {}
    bool IsActive() override { return true; }
    bool IsWindowed() override { return false; }
    KeySource* Keys() override { return this; }
    void Close() override {
        free(surface);
        surface = nullptr;
    }

    int32_t TakeKeyEvents(KeyEvent*, int32_t) override { return 0; }
    bool CloseRequested() override { return false; }

private:
    static constexpr int32_t kRowPadding = 32;
    PixelLayout layout = {0, 0, 0, 0};
    uint8_t* surface = nullptr;
    int32_t pitch = 0;
};

}  // namespace

DisplayBackend* CreateHeadlessDisplay() { return new HeadlessDisplay(); }
