#include "Base/ShowStartup.h"

#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/effect.h"
#include "Base/System/input.h"
#include "Base/System/layer.h"

ShowStartup::ShowStartup(const std::string& archiveName, bool windowed, const DisplayOptions& options,
                         DisplayBackend* backend)
    : archiveName(archiveName) {
    gDisplay.SetResolution(kScreenWidth, kScreenHeight);
    gDisplay.SetWindowed(windowed);
    gDisplay.SetOptions(options);
    gDisplay.SetBackend(backend);
    renderer = new FlatRenderer();  // registers itself with the display
    gDisplay.Init();
    gKeyboard.Init(gDisplay.WindowHandle());
    archive.Open(this->archiveName.c_str());
}

ShowStartup::~ShowStartup() {
    delete renderer;
    archive.Close();
}
