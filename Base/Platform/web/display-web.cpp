// The browser's display back end: the picture goes to the page's <canvas>.
// The surface is a 32-bit layout whose bytes are red, green, blue, then a
// fourth byte, exactly the order of a canvas ImageData, so the display's own
// converter does the work and the page only copies. Keys come from the page's
// keydown/keyup handlers, already turned into scan codes (page.js).
#include <emscripten.h>

#include <cstdlib>

#include "Base/Platform/web/display-web.h"
#include "Base/System/display-backend.h"
#include "Base/System/key-source.h"

namespace {

// The page copies width x height RGBA pixels from the module's memory.
EM_JS(void, page_put_picture, (const uint8_t* rgba, int32_t width, int32_t height), {
    Module.page.putPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

class WebDisplay;
WebDisplay* gWebDisplay = nullptr;  // the one the page's keys go to

class WebDisplay : public DisplayBackend, public KeySource {
public:
    ~WebDisplay() override {
        Close();
        if (gWebDisplay == this) gWebDisplay = nullptr;
    }

    bool Open(const char*, int32_t width, int32_t height, bool, const DisplayOptions&) override {
        if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
        this->width = width;
        this->height = height;
        surface = static_cast<uint32_t*>(calloc((size_t)width * height, 4));
        return surface != nullptr;
    }
    // 0x00BBGGRR words: in memory red, green, blue, and a byte the page sets
    // to 255 (opaque) before it copies.
    PixelLayout Layout() override { return PixelLayout{32, 0x000000FF, 0x0000FF00, 0x00FF0000}; }

    bool Lock(void** pixels, int32_t* pitch) override {
        if (!surface) return false;
        *pixels = surface;
        *pitch = width * 4;
        return true;
    }
    void Unlock() override {}
    // The canvas is written once per display refresh (FlushToCanvas), not once
    // per show frame: several frames may fall in one refresh, and the test hook
    // runs thousands before it shows one.
    void Show() override { shown = true; }

    void PumpEvents() override {}  // the page delivers keys as they happen
    bool IsActive() override { return true; }
    bool IsWindowed() override { return true; }
    KeySource* Keys() override { return this; }
    void Close() override {
        free(surface);
        surface = nullptr;
    }

    int32_t TakeKeyEvents(KeyEvent* out, int32_t max) override {
        int32_t n = 0;
        while (n < max && n < pending) {
            out[n] = keys[n];
            n++;
        }
        for (int32_t i = n; i < pending; i++) keys[i - n] = keys[i];
        pending -= n;
        return n;
    }
    bool CloseRequested() override { return false; }

    void AddKey(int32_t code, bool pressed) {
        // A full queue drops the newest event, as a keyboard buffer does.
        if (pending < kMaxKeys) keys[pending++] = KeyEvent{code, pressed};
    }

    void Flush() {
        if (!surface || !shown) return;
        for (int32_t i = 0; i < width * height; i++) surface[i] |= 0xFF000000u;
        page_put_picture(reinterpret_cast<const uint8_t*>(surface), width, height);
        shown = false;
    }

private:
    static constexpr int32_t kMaxKeys = 64;
    uint32_t* surface = nullptr;
    int32_t width = 0, height = 0;
    bool shown = false;
    KeyEvent keys[kMaxKeys];
    int32_t pending = 0;
};

}  // namespace

DisplayBackend* CreateWebDisplay() {
    WebDisplay* display = new WebDisplay();
    gWebDisplay = display;
    return display;
}

void FlushToCanvas() {
    if (gWebDisplay) gWebDisplay->Flush();
}

// Called by the page for every keydown and keyup it keeps for the show.
extern "C" EMSCRIPTEN_KEEPALIVE void lumora_key(int32_t code, int32_t pressed) {
    if (gWebDisplay && code > 0 && code < 255) gWebDisplay->AddKey(code, pressed != 0);
}
