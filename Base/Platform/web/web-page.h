// The page the browser build runs in (index.html and page.js): what the web
// program needs from it beyond the display, the keys and the sound. Only the
// files in this folder talk to the browser; this header is plain C++.
#pragma once

#include <cstdint>
#include <string>

#include "Base/System/sound.h"

// What the page's address asks for: index.html?frames=N&archive=NAME and the
// sound settings.
struct PageRequest {
    int64_t frames = 0;    // > 0: the test hook, N frames headless and unpaced
    // The archive's file name in the page's folder; the page has fetched it
    // into the module's file system under "/" and this name.
    std::string archive;
    // &stereo=P&interpolation=T&amiga=MODE, checked by the page.
    SoundSettings sound;
    // Where the show opens: ?t=SECONDS (the first frame at or after it), or
    // a frame the seek bar landed on (startFrame >= 0). 0 and -1: the start.
    double start = 0;
    int64_t startFrame = -1;
};
PageRequest ReadPageRequest();

// Calls step once per display refresh (requestAnimationFrame) from now on;
// returns at once. StopAnimationFrames ends it.
void RunEachAnimationFrame(void (*step)());
void StopAnimationFrames();

// The overlays: "click to start", whose click (with the page's audio running)
// calls onStart once, and "play again" after the end, which starts a fresh
// copy of the program.
void ShowStartOverlay(void (*onStart)());
void ShowPlayAgainOverlay();

// The seek bar's facts: the show's length in frames (0: unknown) and the
// frames where the music's patterns begin.
void ReportShowLayout(int64_t frames, const int64_t* patternFrames, int32_t patterns);
// The frame now on the canvas (for the seek bar and "copy link").
void ReportShownFrame(int64_t frame);

// The test hook's end: the canvas holds frame index `frame`; the page sets
// its title to "frame K crc32 XXXXXXXX" from the canvas' pixels.
void ReportHookFrame(int64_t frame);

// F12: the canvas as lumora-NNNNNN.png, downloaded.
void DownloadCanvasPng(int64_t frame);

// The fatal-error box of the web build: the message in the page, and the
// title "fatal: <message>" for the test hook.
void ShowPageFault(const char* title, const char* message);
