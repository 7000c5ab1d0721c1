// The SDL back end: one window titled as the display asks. Full screen is the
// desktop's own mode (no mode switch) with the picture scaled up between black
// bars as options.scaleMode says (Base/Platform/sdl/scaler.h); windowed, the
// window is the picture times options.scale, centred, and a resized window is
// filled the same way. The surface is a streaming texture in the layout the
// options ask for, so each converter serves a real surface, and the renderer
// scales it: fit and integer nearest-neighbour; sharp in two draws, nearest
// into a render target at a whole multiple of the picture and then smoothly
// down to the picture's place; crt the same with the scan lines drawn over it
// as translucent black rows. Only the 320x240 picture is uploaded
// each frame, whatever the display's size. A renderer without render targets
// gets sharp and crt from our scaler (Base/Platform/sdl/scaler.h) in a second
// texture of the picture's place.
//
// --vsync: presentation waits for the display's refresh. The main loop keeps
// the show at 70 frames a second; below 70 Hz the frames no refresh would
// show are not presented (one in seven at 60 Hz), above it the display
// repeats frames by itself.
//
// Where the renderer draws on the processor anyway (SDL's software renderer,
// the dummy driver, or an OpenGL that rasterises in software, such as Mesa's
// llvmpipe under Xvfb), the renderer is set aside and our scalers draw the
// picture straight into the window's own surface, between black bars: a
// whole multiple by the row-copying scaler, sharp and crt by the sharp
// scaler, fit by SDL's scaled blit. Only the rows that changed since the last
// frame are scaled and sent. A software OpenGL would instead shade every
// pixel of the screen each frame, and filter sharp's target linearly at
// several times that cost. --vsync keeps the renderer, which alone can wait
// for the refresh. LUMORA_SCALER=renderer or =processor overrides the choice
// (the tests run both paths on one display that way).
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/Platform/os.h"
#include "Base/Platform/sdl/scaler.h"
#include "Base/Platform/sdl/scancodes.h"
#include "Base/Platform/sdl/sdl-pixels.h"
#include "Base/Platform/sdl/software-gl.h"
#include "Base/Platform/sdl/upscale.h"
#include "Base/System/display-backend.h"
#include "Base/System/frame-choice.h"
#include "Base/System/timer.h"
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

// Which path scales the picture: LUMORA_SCALER=renderer or =processor, or
// unset (or empty) for the choice by the renderer. Anything else is fatal.
enum class ScalerChoice { ByRenderer, Renderer, Processor };

ScalerChoice ScalerFromEnvironment() {
    const char* value = getenv("LUMORA_SCALER");
    if (!value || !*value) return ScalerChoice::ByRenderer;
    if (strcmp(value, "renderer") == 0) return ScalerChoice::Renderer;
    if (strcmp(value, "processor") == 0) return ScalerChoice::Processor;
    FatalError("LUMORA_SCALER is \"%s\": it takes \"renderer\" or \"processor\"", value);
}

class SdlDisplay : public DisplayBackend, public KeySource {
public:
    ~SdlDisplay() override { Close(); }

    bool Open(const char* title, int32_t width, int32_t height, bool windowed,
              const DisplayOptions& options) override {
        this->width = width;
        this->height = height;
        scale = options.scale < 1 ? 1 : options.scale;
        scaleMode = options.scaleMode;
        fullScreen = !windowed;
        layout = LayoutForOptions(options);
        Uint32 format = SdlFormatForLayout(layout);
        if (!format) FatalError("No converter for the screen's pixel format");
        ScalerChoice choice = ScalerFromEnvironment();

        // Without a display (over ssh, say) SDL fails or falls back to an
        // off-screen driver, and the show would play unseen. A driver the
        // user chose through SDL_VIDEODRIVER is taken as meant.
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        bool userChose = chosen && *chosen;
        // Asked with nothing to connect to, a library may print its own
        // complaint first (Wayland's about XDG_RUNTIME_DIR): our line alone
        // is clearer.
        if (!userChose && !DisplayReachable()) FatalError("%s", kNoDisplay);
        // On Windows the window's icon is the program's icon resource (101,
        // from data/install/lumora-icon.pic); other systems ignore the hint.
        SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "101");
        SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, "101");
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
        if (options.errorBox) SetFatalErrorBox(ShowFatalErrorBox);

        // The window's surface (the processor path) goes to the X server as
        // shared memory. SDL would otherwise present it through an OpenGL
        // texture, a full-screen draw each frame, which a software OpenGL
        // does on the processor. Set before the renderer: SDL's software
        // renderer makes the surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Without --vsync the main loop paces the frames itself.
        renderer = SDL_CreateRenderer(window, -1, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (!renderer) FatalError("Could not create the renderer: %s", SDL_GetError());
        SDL_RendererInfo info;
        bool onProcessor = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        // --vsync keeps the renderer even where it draws in software: only
        // it can wait for the refresh.
        if (choice == ScalerChoice::Processor ||
            (choice == ScalerChoice::ByRenderer && !options.vsync && RendererDrawsOnProcessor(renderer)))
            onProcessor = true;
        if (options.vsync && !onProcessor && (info.flags & SDL_RENDERER_PRESENTVSYNC)) {
            SDL_DisplayMode screen;
            vsyncRate = SDL_GetWindowDisplayMode(window, &screen) == 0 && screen.refresh_rate > 0
                            ? screen.refresh_rate
                            : kFramesPerSecond;
        } else if (options.vsync) {
            fprintf(stderr, "lumora: --vsync needs a renderer that waits for the refresh; the frames are paced "
                            "by the clock\n");
        }
        if (onProcessor) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        } else if (scaleMode == ScaleMode::Fit || scaleMode == ScaleMode::Integer) {
            logicalSize = true;
            // SDL scales the picture, nearest pixels, at its aspect ratio
            // (integer: whole multiples only); the clear colour (black) fills
            // the rest.
            if (SDL_RenderSetLogicalSize(renderer, width, height) != 0)
                FatalError("Could not set the picture size: %s", SDL_GetError());
            SDL_RenderSetIntegerScale(renderer, scaleMode == ScaleMode::Integer ? SDL_TRUE : SDL_FALSE);
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
            texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!texture) FatalError("Could not create the screen texture: %s", SDL_GetError());
        } else if (SDL_RenderTargetSupported(renderer)) {
            // sharp and crt, drawn by the renderer (ShowSharpByRenderer).
            texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!texture) FatalError("Could not create the screen texture: %s", SDL_GetError());
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        }
        // The processor path, and sharp and crt on a renderer without render
        // targets, take the frame in a surface of our own and scale it
        // themselves.
        if (!texture) {
            picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
            if (!picture) FatalError("Could not create the screen surface: %s", SDL_GetError());
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_memset(picture->pixels, 0, (size_t)picture->pitch * height);
        }

        SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
        SDL_DisableScreenSaver();
        active = true;
        if (picture) {
            Present();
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
        stale = false;
        // Under --vsync below 70 Hz, a frame no refresh would show is left out.
        if (vsyncRate > 0 && StreamFramesForShowFrame(framesShown++, vsyncRate) == 0) return;
        Present();
    }

private:
    void Present() {
        if (picture && !renderer) {
            ShowOnWindowSurface();
            return;
        }
        if (picture) {
            ShowScaledTexture();
            return;
        }
        if (!logicalSize) {
            ShowSharpByRenderer();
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

public:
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
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button == SDL_BUTTON_LEFT) HandleClick(event.button.x, event.button.y);
                    break;
                default:
                    break;
            }
        }
    }

    bool IsActive() override { return active; }
    bool IsVisible() override { return visible; }
    bool IsWindowed() override { return !fullScreen; }
    KeySource* Keys() override { return this; }

    void Close() override {
        if (window) {
            SetFatalErrorBox(nullptr);
            gBoxParent = nullptr;
        }
        if (texture) SDL_DestroyTexture(texture);
        if (scaled) SDL_DestroyTexture(scaled);
        if (enlarged) SDL_DestroyTexture(enlarged);
        enlarged = nullptr;
        enlargedFactorX = enlargedFactorY = 0;
        scanLines.clear();
        scanLinesPlace = SDL_Rect{0, 0, 0, 0};
        logicalSize = false;
        if (renderer) SDL_DestroyRenderer(renderer);
        if (picture) SDL_FreeSurface(picture);
        if (converted) SDL_FreeSurface(converted);
        picture = nullptr;
        converted = nullptr;
        scaled = nullptr;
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

    bool TakeClick(int32_t* x, int32_t* y) override {
        if (!clicked) return false;
        clicked = false;
        *x = clickX;
        *y = clickY;
        return true;
    }

private:
    // A click in window coordinates, kept in picture pixels when it falls on
    // the picture. With a logical size on the renderer (fit, integer) SDL
    // has already turned it into picture pixels.
    void HandleClick(int32_t windowX, int32_t windowY) {
        int32_t x = windowX, y = windowY;
        if (!logicalSize) {
            int32_t w, h;
            SDL_GetWindowSize(window, &w, &h);
            PictureRect place = PlacePicture(scaleMode, w, h, width, height);
            if (place.w <= 0 || place.h <= 0) return;
            x = (int32_t)((int64_t)(windowX - place.x) * width / place.w);
            y = (int32_t)((int64_t)(windowY - place.y) * height / place.h);
            if (windowX < place.x || windowY < place.y) return;
        }
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        clicked = true;
        clickX = x;
        clickY = y;
    }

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
                // picture) still holds it. Back from minimised it is an old
                // one: the next frame, drawn now, comes instead.
                shownValid = false;
                if (!stale) Present();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                visible = false;
                stale = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                visible = true;
                shownValid = false;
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

    // The processor path: the picture into the window's surface, then that
    // surface to the screen. The surface is fetched each time, since SDL
    // makes a new one when the window changes size.
    void ShowOnWindowSurface() {
        SDL_Surface* out = SDL_GetWindowSurface(window);
        if (!out) return;
        PictureRect place = PlacePicture(scaleMode, out->w, out->h, width, height);
        const SDL_Surface* source = scaleMode == ScaleMode::Fit ? nullptr : PictureIn(out->format->format);
        if (source) {
            ShowChangedRows(out, source, place);
            return;
        }
        // fit (or a window surface we cannot scale into): the largest size
        // that keeps the aspect ratio, centred, as the renderer's logical
        // size places it, by SDL's scaled blit. The bars stay black while
        // the surface lasts.
        float factor = SDL_min((float)out->w / width, (float)out->h / height);
        SDL_Rect rect;
        rect.w = (int)SDL_floorf(width * factor);
        rect.h = (int)SDL_floorf(height * factor);
        rect.x = (out->w - rect.w) / 2;
        rect.y = (out->h - rect.h) / 2;
        bool same = SameSurfaceAsShown(out);
        if (!same) SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
        SDL_BlitScaled(picture, nullptr, out, &rect);
        if (same) SDL_UpdateWindowSurfaceRects(window, &rect, 1);
        else SDL_UpdateWindowSurface(window);
        MarkShown(out);
    }

    // The picture in a 32-bit layout, for our scalers: the picture itself
    // when it has that layout, else a copy converted by SDL. Null when the
    // layout is not 32 bits a pixel.
    const SDL_Surface* PictureIn(Uint32 format) {
        if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) return nullptr;
        if (picture->format->format == format) return picture;
        if (converted && converted->format->format != format) {
            SDL_FreeSurface(converted);
            converted = nullptr;
        }
        if (!converted) converted = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
        if (!converted || SDL_BlitSurface(picture, nullptr, converted, nullptr) != 0) return nullptr;
        return converted;
    }

    // The black bars around the picture's place on an output of w x h
    // pixels, into bars; how many there are (0 to 4).
    static int BarsAround(const PictureRect& place, int w, int h, SDL_Rect* bars) {
        SDL_Rect all[4] = {{0, 0, w, place.y},
                           {0, place.y + place.h, w, h - place.y - place.h},
                           {0, place.y, place.x, place.h},
                           {place.x + place.w, place.y, w - place.x - place.w, place.h}};
        int n = 0;
        for (const SDL_Rect& bar : all)
            if (bar.w > 0 && bar.h > 0) bars[n++] = bar;
        return n;
    }

    // Black around the picture's place; the place itself is left alone.
    void ClearBars(SDL_Surface* out, const PictureRect& place) {
        SDL_Rect bars[4];
        int n = BarsAround(place, out->w, out->h, bars);
        SDL_FillRects(out, bars, n, SDL_MapRGB(out->format, 0, 0, 0));
    }

    // Sharp and crt on a renderer without render targets: our scaler draws
    // the enlarged picture into a streaming texture of the picture's place,
    // shown one to one (uploaded whole each frame: 6 MB on 1920x1080).
    void ShowScaledTexture() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
        PictureRect place = PlacePicture(scaleMode, w, h, width, height);
        if (!scaled || scaledWidth != place.w || scaledHeight != place.h) {
            if (scaled) SDL_DestroyTexture(scaled);
            scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, place.w,
                                       place.h);
            scaledWidth = place.w;
            scaledHeight = place.h;
            if (!scaled) return;
        }
        const SDL_Surface* source = PictureIn(SDL_PIXELFORMAT_XRGB8888);
        void* pixels = nullptr;
        int pitch = 0;
        if (!source || SDL_LockTexture(scaled, nullptr, &pixels, &pitch) != 0) return;
        ScaleSharp((const uint32_t*)source->pixels, source->pitch, width, height, (uint32_t*)pixels, pitch, place.w,
                   place.h, scaleMode == ScaleMode::Crt, &sharp);
        SDL_UnlockTexture(scaled);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect rect = {place.x, place.y, place.w, place.h};
        SDL_RenderCopy(renderer, scaled, nullptr, &rect);
        SDL_RenderPresent(renderer);
    }

    // Sharp and crt on a renderer with render targets. The picture is drawn
    // nearest into the target at the whole factor our scaler enlarges by
    // (SharpTaps: the multiple that fits, or one more), and the target
    // linearly filtered into the picture's place: the same samples our
    // scaler takes, rounded by the graphics card instead. crt dims the rows
    // ScanLineBrightness says, as our scaler does.
    void ShowSharpByRenderer() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
        PictureRect place = PlacePicture(scaleMode, w, h, width, height);
        int32_t factorX = (place.w + width - 1) / width, factorY = (place.h + height - 1) / height;
        if (!enlarged || factorX != enlargedFactorX || factorY != enlargedFactorY) {
            if (enlarged) SDL_DestroyTexture(enlarged);
            enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         width * factorX, height * factorY);
            enlargedFactorX = factorX;
            enlargedFactorY = factorY;
            if (!enlarged) return;
            SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(enlarged, SDL_BLENDMODE_NONE);
        }
        // Every pixel of the target is drawn over, so it needs no clear.
        if (SDL_SetRenderTarget(renderer, enlarged) != 0) return;
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        // Only the bars need black (the back buffer's old contents are
        // undefined); the picture covers the rest. A software OpenGL clears
        // at a cost of its own, several milliseconds a frame at 1920x1080.
        SDL_Rect bars[4];
        int n = BarsAround(place, w, h, bars);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        if (n > 0) SDL_RenderFillRects(renderer, bars, n);
        SDL_Rect rect = {place.x, place.y, place.w, place.h};
        SDL_RenderCopy(renderer, enlarged, nullptr, &rect);
        if (scaleMode == ScaleMode::Crt) DrawScanLines(rect);
        SDL_RenderPresent(renderer);
    }

    // crt's scan lines over the picture's place: each darkened row (or run of
    // rows of the same brightness) a rectangle of black, alpha-blended so the
    // row keeps brightness/256 of its light, as our scaler dims it. Only the
    // darkened rows are drawn, about a third of the place; the rectangles are
    // sorted by darkness and drawn one darkness at a time, and made again
    // only when the place changes.
    void DrawScanLines(const SDL_Rect& place) {
        if (place.x != scanLinesPlace.x || place.y != scanLinesPlace.y || place.w != scanLinesPlace.w ||
            place.h != scanLinesPlace.h) {
            scanLinesPlace = place;
            scanLines.clear();
            for (int32_t y = 0; y < place.h;) {
                int32_t light = ScanLineBrightness(y, height, place.h), first = y;
                while (y < place.h && ScanLineBrightness(y, height, place.h) == light) y++;
                if (light == 256) continue;
                Uint8 alpha = (Uint8)(255 - (light * 255 + 128) / 256);
                scanLines.push_back(ScanLine{alpha, SDL_Rect{place.x, place.y + first, place.w, y - first}});
            }
            std::sort(scanLines.begin(), scanLines.end(),
                      [](const ScanLine& a, const ScanLine& b) { return a.alpha < b.alpha; });
            scanLineRects.resize(scanLines.size());
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (size_t i = 0; i < scanLines.size();) {
            size_t n = 0;
            Uint8 alpha = scanLines[i].alpha;
            for (; i < scanLines.size() && scanLines[i].alpha == alpha; i++) scanLineRects[n++] = scanLines[i].rows;
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, alpha);
            SDL_RenderFillRects(renderer, scanLineRects.data(), (int)n);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    }

    // True when out is the surface last shown, as it was, and still holds
    // what was sent: then only what changes needs drawing.
    bool SameSurfaceAsShown(const SDL_Surface* out) const {
        return shownValid && out == shownOn && out->w == shownWidth && out->h == shownHeight;
    }

    void MarkShown(const SDL_Surface* out) {
        shownValid = true;
        shownOn = out;
        shownWidth = out->w;
        shownHeight = out->h;
    }

    // The picture in the window's own layout, at place: a whole multiple by
    // the row-copying scaler (sharp at a whole multiple is the same
    // picture), else by the sharp scaler. Rows equal to the ones last shown
    // are neither scaled nor sent again: the window surface still holds
    // them, so a still picture, or the still parts of one, cost nothing. A
    // new surface, or an expose, sends everything.
    void ShowChangedRows(SDL_Surface* out, const SDL_Surface* source, const PictureRect& place) {
        bool whole = place.w % width == 0 && place.h == place.w / width * height && scaleMode != ScaleMode::Crt;
        size_t rowBytes = (size_t)width * 4;
        bool everything = !SameSurfaceAsShown(out);
        if (shown.size() != rowBytes * height) shown.assign(rowBytes * height, 0);
        // Which source rows differ from the ones last shown; the copy of
        // them is brought up to date.
        changedRows.assign((size_t)height, 0);
        bool any = false;
        for (int32_t y = 0; y < height; y++) {
            const uint8_t* row = (const uint8_t*)source->pixels + (int64_t)y * source->pitch;
            if (!everything && memcmp(row, &shown[rowBytes * y], rowBytes) == 0) continue;
            memcpy(&shown[rowBytes * y], row, rowBytes);
            changedRows[(size_t)y] = 1;
            any = true;
        }
        if (!any) return;
        if (everything) ClearBars(out, place);
        if (SDL_LockSurface(out) != 0) return;
        uint8_t* corner = (uint8_t*)out->pixels + (int64_t)place.y * out->pitch + (int64_t)place.x * 4;
        std::vector<SDL_Rect>& bands = changedBands;
        bands.clear();
        if (whole) {
            int32_t factor = place.w / width;
            scaledRow.resize((size_t)place.w);
            for (int32_t y = 0; y < height;) {
                if (!changedRows[(size_t)y]) {
                    y++;
                    continue;
                }
                // A band of changed rows, enlarged at once.
                int32_t first = y;
                while (y < height && changedRows[(size_t)y]) y++;
                ScaleUpWholeStreamed((const uint32_t*)((const uint8_t*)source->pixels + (int64_t)first * source->pitch),
                                     source->pitch, width, y - first,
                                     (uint32_t*)(corner + (int64_t)first * factor * out->pitch), out->pitch, factor,
                                     scaledRow.data());
                bands.push_back(SDL_Rect{place.x, place.y + first * factor, place.w, (y - first) * factor});
            }
        } else {
            ScaleSharpChangedRows((const uint32_t*)source->pixels, source->pitch, width, height, (uint32_t*)corner,
                                  out->pitch, place.w, place.h, scaleMode == ScaleMode::Crt,
                                  everything ? nullptr : changedRows.data(), &sharp, &sharpBands);
            for (const RowBand& band : sharpBands)
                bands.push_back(SDL_Rect{place.x, place.y + band.first, place.w, band.count});
        }
        SDL_UnlockSurface(out);
        if (everything) SDL_UpdateWindowSurface(window);
        else if (!bands.empty()) SDL_UpdateWindowSurfaceRects(window, bands.data(), (int)bands.size());
        MarkShown(out);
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
    SDL_Surface* picture = nullptr;    // our own picture (processor path, sharp, crt); else null
    SDL_Surface* converted = nullptr;  // the picture in the 32-bit layout a scaler writes
    SDL_Texture* scaled = nullptr;     // sharp and crt without render targets: our scaler's picture
    SDL_Texture* enlarged = nullptr;   // sharp and crt by the renderer: the picture at a whole multiple
    int32_t enlargedFactorX = 0, enlargedFactorY = 0;
    struct ScanLine {
        Uint8 alpha;    // how much of the row's light the line takes, 0..255
        SDL_Rect rows;  // a run of output rows of that darkness
    };
    std::vector<ScanLine> scanLines;  // crt by the renderer, for scanLinesPlace
    std::vector<SDL_Rect> scanLineRects;
    SDL_Rect scanLinesPlace = {0, 0, 0, 0};
    bool logicalSize = false;  // fit and integer on a renderer: SDL places and scales the picture
    int32_t scaledWidth = 0, scaledHeight = 0;
    SharpScratch sharp;
    ScaleMode scaleMode = ScaleMode::Sharp;
    int32_t vsyncRate = 0;    // the refresh presentation waits for; 0 without --vsync
    int64_t framesShown = 0;  // Show calls so far, for leaving frames out under --vsync
    // The processor path's rows as last sent to the window surface shownOn,
    // of shownWidth x shownHeight; only while shownValid.
    std::vector<uint8_t> shown;
    std::vector<SDL_Rect> changedBands;
    std::vector<uint8_t> changedRows;   // per source row, this frame
    std::vector<RowBand> sharpBands;    // the output rows the sharp scaler wrote
    std::vector<uint32_t> scaledRow;  // ScaleUpWholeStreamed's scratch row
    const SDL_Surface* shownOn = nullptr;
    int32_t shownWidth = 0, shownHeight = 0;
    bool shownValid = false;
    bool videoStarted = false;
    PixelLayout layout = {0, 0, 0, 0};
    int32_t width = 0, height = 0, scale = 1;
    bool fullScreen = true;
    bool active = true;  // focus; only full screen acts on it
    bool visible = true;  // false while minimised or hidden
    bool stale = false;   // the picture held is from before the window was hidden
    bool closeRequested = false;
    bool clicked = false;  // a click waits for TakeClick at clickX, clickY
    int32_t clickX = 0, clickY = 0;
    bool swallowReturnRelease = false;
    KeyEvent queue[kQueueSize];  // oldest first
    int32_t queued = 0;
};

}  // namespace

DisplayBackend* CreateSdlDisplay() { return new SdlDisplay(); }
