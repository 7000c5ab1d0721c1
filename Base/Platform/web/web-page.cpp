// The C++ side of the page: each call goes to the page's object Module.page
// (page.js), which owns the canvas, the overlays, the title and the address.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Base/Platform/web/web-page.h"
#include "Base/System/timer.h"

namespace {

EM_JS(int32_t, page_frames, (), { return Module.page.frames; });
EM_JS(void, page_archive, (char* out, int32_t size), { stringToUTF8(Module.page.archive, out, size); });
EM_JS(int32_t, page_sound_setting, (int32_t which), { return Module.page.sound[which]; });
EM_JS(double, page_start, (), { return Module.page.start; });
EM_JS(double, page_start_frame, (), { return Module.page.startFrame; });
EM_JS(void, page_layout, (double frames, const double* patterns, int32_t count), {
    Module.page.showLayout(frames, Array.from(HEAPF64.subarray(patterns >> 3, (patterns >> 3) + count)));
});
EM_JS(void, page_shown, (double frame), { Module.page.shown(frame); });
EM_JS(void, page_start_overlay, (), { Module.page.startOverlay(); });
EM_JS(void, page_again_overlay, (), { Module.page.againOverlay(); });
EM_JS(void, page_hook_frame, (double frame), { Module.page.hookFrame(frame); });
EM_JS(void, page_download, (const char* name), { Module.page.downloadPng(UTF8ToString(name)); });
EM_JS(void, page_fault, (const char* message), { Module.page.fault(UTF8ToString(message)); });

void (*gStep)() = nullptr;
void (*gOnStart)() = nullptr;

}  // namespace

PageRequest ReadPageRequest() {
    PageRequest request;
    request.frames = page_frames();
    // page.js allows only plain file names of at most 200 characters.
    char archive[256] = "";
    page_archive(archive, sizeof archive);
    request.archive = archive;
    // The page sends the settings as whole numbers: stereo, taps, and the
    // Amiga resampler as its place in SoundSettings::Amiga.
    request.sound.stereo = page_sound_setting(0);
    request.sound.interpolation = page_sound_setting(1);
    request.sound.amiga = (SoundSettings::Amiga)page_sound_setting(2);
    request.start = page_start();
    request.startFrame = (int64_t)page_start_frame();
    return request;
}

void ReportShowLayout(int64_t frames, const int64_t* patternFrames, int32_t patterns) {
    std::vector<double> starts(patternFrames, patternFrames + patterns);
    page_layout((double)frames, starts.data(), patterns);
}

void ReportShownFrame(int64_t frame) { page_shown((double)frame); }

void RunEachAnimationFrame(void (*step)()) {
    gStep = step;
    // fps 0: the browser's requestAnimationFrame paces the calls; do not
    // wait here (the caller returns to the page).
    emscripten_set_main_loop(step, 0, 0);
}

void StopAnimationFrames() {
    if (gStep) emscripten_cancel_main_loop();
    gStep = nullptr;
}

void ShowStartOverlay(void (*onStart)()) {
    gOnStart = onStart;
    page_start_overlay();
}

void ShowPlayAgainOverlay() { page_again_overlay(); }

void ReportHookFrame(int64_t frame) { page_hook_frame((double)frame); }

void DownloadCanvasPng(int64_t frame) {
    char name[32];
    snprintf(name, sizeof name, "lumora-%06lld.png", (long long)frame);
    page_download(name);
}

void ShowPageFault(const char*, const char* message) {
    StopAnimationFrames();
    page_fault(message);
}

// The viewer's click on "click to start" (a user gesture, so the page could
// start its audio context in it).
extern "C" EMSCRIPTEN_KEEPALIVE void lumora_start() {
    void (*onStart)() = gOnStart;
    gOnStart = nullptr;
    if (onStart) onStart();
}

// The show's frames per second, for the page's sums (the seek bar's link,
// the studio's ruler).
extern "C" EMSCRIPTEN_KEEPALIVE int32_t lumora_frames_per_second() { return kFramesPerSecond; }
