// The start-up every run mode shares, in the order the services depend on
// each other: the display (frame size, mode, options, back end), the renderer
// device that registers with it (the frame buffer is one of its textures),
// the display's Init, the keyboard bound to its window, then the archive.
// The destructor undoes it.
#pragma once

#include <string>

#include "Base/System/bigfile.h"
#include "Base/System/display-backend.h"

class FlatRenderer;

class ShowStartup {
public:
    // backend: the display's back end (the display owns it from here on).
    ShowStartup(const std::string& archiveName, bool windowed, const DisplayOptions& options,
                DisplayBackend* backend);
    // The renderer device only (the display keeps the frame-buffer texture),
    // then the archive is closed.
    ~ShowStartup();
    ShowStartup(const ShowStartup&) = delete;
    ShowStartup& operator=(const ShowStartup&) = delete;

private:
    std::string archiveName;  // the archive keeps a pointer to it
    FlatRenderer* renderer;
    Bigfile archive;
};
