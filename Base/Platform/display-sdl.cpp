// The SDL back end: one window titled as the display asks. Full screen is the
// desktop's own mode (no mode switch) with the picture scaled up at its aspect
// ratio between black bars; windowed, the window is the picture times
// options.scale, centred. The surface is a streaming texture in the layout the
// options ask for, so each converter serves a real surface; SDL scales it
// nearest-neighbour.
//
// Where SDL can only render in software (no GPU, or the dummy driver), the
// renderer is set aside and the picture is drawn straight into the window's
// own surface, which is what SDL's software renderer presents anyway: a whole
// multiple of the picture by our row-copying scaler, anything else by SDL's
// scaled blit between black bars. That saves a clear and SDL's per-pixel
// stretch each frame.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/Platform/scancodes.h"
#include "Base/Platform/sdl-pixels.h"
#include "Base/Platform/upscale.h"
#include "Base/System/display-backend.h"
#include "Base/System/utils.h"

namespace {

const char kNoDisplay[] =
    "No display found: playing the show needs an X11 or Wayland display. "
    "--headless and --export need none.";

// The window a fatal-error box belongs to; set while a window is open. The
// box is a plain function pointer, so it cannot carry the window with it.
SDL_Window* gBoxParent = nullptr;

void ShowFatalErrorBox(const char* title, const char* message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, gBoxParent);
}

// True when there is an X11 display or a Wayland socket to try: DISPLAY, or
// WAYLAND_DISPLAY, or Wayland's default socket in XDG_RUNTIME_DIR.
bool DisplayReachable() {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return true;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::string socket = std::string(runtime) + "/wayland-0";
    return access(socket.c_str(), F_OK) == 0;
}

class SdlDisplay : public DisplayBackend, public KeySource {
public:
    ~SdlDisplay() override { Close(); }

    bool Open(const char* title, int32_t width, int32_t height, bool windowed,
              const DisplayOptions& options) override {
        this->width = width;
        this->height = height;
        scale = options.scale < 1 ? 1 : options.scale;
        fullScreen = !windowed;
        layout = LayoutForOptions(options);
        Uint32 format = SdlFormatForLayout(layout);
        if (!format) FatalError("No converter for the screen's pixel format");

        // Without a display (over ssh, say) SDL fails or falls back to an
        // off-screen driver, and the show would play unseen. A driver the
        // user chose through SDL_VIDEODRIVER is taken as meant.
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        bool userChose = chosen && *chosen;
        // Asked with nothing to connect to, a library may print its own
        // complaint first (Wayland's about XDG_RUNTIME_DIR): our line alone
        // is clearer.
        if (!userChose && !DisplayReachable()) FatalError("%s", kNoDisplay);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (!userChose) FatalError("%s (%s)", kNoDisplay, SDL_GetError());
            FatalError("Could not start the video system: %s", SDL_GetError());
        }
        videoStarted = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!userChose && driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0))
            FatalError("%s", kNoDisplay);

        // Full screen, the window is made desktop-sized from the start: without
        // a window manager to honour the full-screen request it would otherwise
        // keep the windowed size while SDL draws for the whole desktop.
        int32_t windowWidth = width * scale, windowHeight = height * scale;
        if (fullScreen) DesktopSize(&windowWidth, &windowHeight);
        Uint32 flags = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  windowWidth, windowHeight, flags);
        if (!window) FatalError("Could not create the window: %s", SDL_GetError());
        gBoxParent = window;
        SetFatalErrorBox(ShowFatalErrorBox);

        // No vsync: the main loop paces the frames itself.
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) FatalError("Could not create the renderer: %s", SDL_GetError());
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
            if (!picture) FatalError("Could not create the screen surface: %s", SDL_GetError());
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_memset(picture->pixels, 0, (size_t)picture->pitch * height);
        } else {
            // Scale the picture to the largest size that keeps its aspect
            // ratio; SDL fills the rest with the clear colour (black).
            if (SDL_RenderSetLogicalSize(renderer, width, height) != 0)
                FatalError("Could not set the picture size: %s", SDL_GetError());
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
            texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!texture) FatalError("Could not create the screen texture: %s", SDL_GetError());
        }

        SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
        SDL_DisableScreenSaver();
        active = true;
        if (picture) {
            Show();
        } else {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        return true;
    }

    PixelLayout Layout() override { return layout; }

    bool Lock(void** pixels, int32_t* pitch) override {
        if (picture) {
            *pixels = picture->pixels;
            *pitch = picture->pitch;
            return true;
        }
        int rowPitch = 0;
        if (!texture || SDL_LockTexture(texture, nullptr, pixels, &rowPitch) != 0) return false;
        *pitch = rowPitch;
        return true;
    }

    void Unlock() override {
        if (texture) SDL_UnlockTexture(texture);
    }

    void Show() override {
        if (picture) {
            ShowOnWindowSurface();
            return;
        }
        // The bars beside a picture that does not fill the output are cleared
        // each frame (the back buffer's old contents are undefined). A picture
        // scaled by a whole number covers every pixel, and clearing first
        // would only double the writes.
        if (!PictureFillsOutput()) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    void PumpEvents() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    closeRequested = true;
                    break;
                case SDL_WINDOWEVENT:
                    HandleWindowEvent(event.window);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    HandleKey(event.key);
                    break;
                default:
                    break;
            }
        }
    }

    bool IsActive() override { return active; }
    bool IsWindowed() override { return !fullScreen; }
    KeySource* Keys() override { return this; }

    void Close() override {
        if (window) {
            SetFatalErrorBox(nullptr);
            gBoxParent = nullptr;
        }
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (picture) SDL_FreeSurface(picture);
        picture = nullptr;
        shownValid = false;
        shownOn = nullptr;
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        // Also switches the screen saver back on.
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }

    int32_t TakeKeyEvents(KeyEvent* out, int32_t max) override {
        int32_t n = queued < max ? queued : max;
        if (n <= 0) return 0;
        memcpy(out, queue, sizeof(KeyEvent) * n);
        memmove(queue, queue + n, sizeof(KeyEvent) * (queued - n));
        queued -= n;
        return n;
    }

    bool CloseRequested() override { return closeRequested; }

private:
    void HandleWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                active = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                active = false;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // Show the last presented frame again; the texture (or the
                // picture) still holds it.
                shownValid = false;
                Show();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                shownValid = false;  // a new window surface, contents unknown
                break;
            case SDL_WINDOWEVENT_CLOSE:
                closeRequested = true;
                break;
            default:
                break;
        }
    }

    void HandleKey(const SDL_KeyboardEvent& event) {
        if (event.repeat) return;
        bool pressed = event.type == SDL_KEYDOWN;
        // Alt+Enter switches between full screen and the window; the program
        // sees neither the press nor the release of that Enter.
        if (event.keysym.scancode == SDL_SCANCODE_RETURN) {
            if (pressed && (event.keysym.mod & KMOD_ALT)) {
                ToggleFullScreen();
                swallowReturnRelease = true;
                return;
            }
            if (!pressed && swallowReturnRelease) {
                swallowReturnRelease = false;
                return;
            }
        }
        int32_t code = ScanCodeFromSdl(event.keysym.scancode);
        if (code == 0 || queued == kQueueSize) return;  // unknown key, or the keyboard is not polled
        queue[queued++] = KeyEvent{code, pressed};
    }

    // True when an output of w x h pixels is the picture times a whole
    // number, so the scaled copy leaves no bars.
    bool FillsOutput(int w, int h) const { return w > 0 && w % width == 0 && h == w / width * height; }

    bool PictureFillsOutput() {
        int w = 0, h = 0;
        return SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && FillsOutput(w, h);
    }

    // The software path: the picture into the window's surface, then that
    // surface to the screen. The surface is fetched each time, since SDL
    // makes a new one when the window changes size.
    void ShowOnWindowSurface() {
        SDL_Surface* out = SDL_GetWindowSurface(window);
        if (!out) return;
        if (FillsOutput(out->w, out->h) && out->format->format == picture->format->format &&
            SDL_BYTESPERPIXEL(out->format->format) == 4) {
            ShowChangedRows(out);
            return;
        }
        // The largest size that keeps the aspect ratio, centred, as the
        // renderer's logical size places it.
        float factor = SDL_min((float)out->w / width, (float)out->h / height);
        SDL_Rect place;
        place.w = (int)SDL_floorf(width * factor);
        place.h = (int)SDL_floorf(height * factor);
        place.x = (out->w - place.w) / 2;
        place.y = (out->h - place.h) / 2;
        SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
        SDL_BlitScaled(picture, nullptr, out, &place);
        SDL_UpdateWindowSurface(window);
        shownValid = false;
    }

    // A whole multiple in the window's own layout. Rows equal to the ones
    // last shown are neither enlarged nor sent again: the window surface
    // still holds them, so a still picture, or the still parts of one, cost
    // nothing. A new surface, or an expose, sends everything.
    void ShowChangedRows(SDL_Surface* out) {
        int32_t factor = out->w / width;
        size_t rowBytes = (size_t)width * 4;
        if (out != shownOn || out->w != shownWidth || out->h != shownHeight) shownValid = false;
        if (shown.size() != rowBytes * height) shown.assign(rowBytes * height, 0);
        scaledRow.resize((size_t)out->w);
        if (SDL_LockSurface(out) != 0) return;
        std::vector<SDL_Rect>& bands = changedBands;
        bands.clear();
        for (int32_t y = 0; y < height;) {
            const uint8_t* row = (const uint8_t*)picture->pixels + (int64_t)y * picture->pitch;
            if (shownValid && memcmp(row, &shown[rowBytes * y], rowBytes) == 0) {
                y++;
                continue;
            }
            // A band of changed rows, enlarged at once.
            int32_t first = y;
            while (y < height) {
                const uint8_t* r = (const uint8_t*)picture->pixels + (int64_t)y * picture->pitch;
                if (shownValid && memcmp(r, &shown[rowBytes * y], rowBytes) == 0) break;
                memcpy(&shown[rowBytes * y], r, rowBytes);
                y++;
            }
            ScaleUpWholeStreamed((const uint32_t*)row, picture->pitch, width, y - first,
                                 (uint32_t*)((uint8_t*)out->pixels + (int64_t)first * factor * out->pitch),
                                 out->pitch, factor, scaledRow.data());
            bands.push_back(SDL_Rect{0, first * factor, out->w, (y - first) * factor});
        }
        SDL_UnlockSurface(out);
        if (!bands.empty()) SDL_UpdateWindowSurfaceRects(window, bands.data(), (int)bands.size());
        shownValid = true;
        shownOn = out;
        shownWidth = out->w;
        shownHeight = out->h;
    }

    // The desktop's size in pixels; the windowed size when it cannot be read.
    void DesktopSize(int32_t* w, int32_t* h) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            *w = mode.w;
            *h = mode.h;
        }
    }

    void SizeWindow(int32_t w, int32_t h) {
        SDL_SetWindowSize(window, w, h);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }

    void ToggleFullScreen() {
        fullScreen = !fullScreen;
        shownValid = false;
        int32_t windowWidth = width * scale, windowHeight = height * scale;
        if (fullScreen) DesktopSize(&windowWidth, &windowHeight);
        // Size first when entering full screen (as at creation, so that it also
        // covers the desktop without a window manager); SDL ignores a size set
        // while full screen, so leaving it sizes afterwards.
        if (fullScreen) SizeWindow(windowWidth, windowHeight);
        SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullScreen) SizeWindow(windowWidth, windowHeight);
        SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
        active = true;
    }

    static constexpr int32_t kQueueSize = 256;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* picture = nullptr;  // the software path's picture; null with a renderer
    // The software path's rows as last sent to the window surface shownOn,
    // of shownWidth x shownHeight; only while shownValid.
    std::vector<uint8_t> shown;
    std::vector<SDL_Rect> changedBands;
    std::vector<uint32_t> scaledRow;  // ScaleUpWholeStreamed's scratch row
    SDL_Surface* shownOn = nullptr;
    int32_t shownWidth = 0, shownHeight = 0;
    bool shownValid = false;
    bool videoStarted = false;
    PixelLayout layout = {0, 0, 0, 0};
    int32_t width = 0, height = 0, scale = 1;
    bool fullScreen = true;
    bool active = true;  // focus; only full screen acts on it
    bool closeRequested = false;
    bool swallowReturnRelease = false;
    KeyEvent queue[kQueueSize];  // oldest first
    int32_t queued = 0;
};

}  // namespace

DisplayBackend* CreateSdlDisplay() { return new SdlDisplay(); }
