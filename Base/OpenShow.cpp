/*
 * Opens the show for a run: the display and data through ShowStartup first, then the sound device,
 * then the music on request. The destructor undoes these in reverse. ReadWhole backs the two file
 * readers by copying ReadWholeFile's buffer into a string and freeing it.
 */
#include "Base/OpenShow.h"

#include "Base/ShowFiles.h"
#include "Base/System/File.h"
#include "Base/System/fx-processor.h"
#include "Base/System/memory.h"
#include "Base/System/sound.h"
#include "Base/System/utils.h"

namespace {

std::string ReadWhole(const char* name) {
    int32_t size;
    unsigned char* bytes = ReadWholeFile(name, &size);
    std::string text((const char*)bytes, (size_t)size);
    MEM_FREE(bytes);
    return text;
}

}  // namespace

DisplayOptions DisplayOptionsFor(const ProgramOptions& options, bool headless) {
    DisplayOptions display;
    display.headless = headless;
    display.scale = options.scale;
    display.scaleMode = options.scaleMode;
    display.vsync = options.vsync;
    display.bpp = options.bpp;
    display.bgr = options.bgr;
    // A recording run (--record) gets no error box.
    display.errorBox = options.recordDir.empty();
    return display;
}

std::string ReadShowModule() { return ReadWhole(kModuleName); }

std::string ReadShowScriptBytes() { return ReadWhole(kScriptName); }

void LoadShowScript() { gFxProcessor.LoadScript(kScriptName); }

OpenShow::OpenShow(const std::string& archiveName, const std::vector<std::string>& dataDirs, bool windowed,
                   const DisplayOptions& display, DisplayBackend* backend, Sound* sound)
    : sound(sound) {
    startup = std::make_unique<ShowStartup>(archiveName, dataDirs, windowed, display, backend);
    // The sound is initialized only after ShowStartup has set up the display and data.
    if (sound && !sound->Init()) FatalError("Can't initialize device");
}

OpenShow::OpenShow(const ProgramOptions& options, bool headless, DisplayBackend* backend, Sound* sound)
    : OpenShow(ShowArchiveName(options.archive, options.dataDirs), options.dataDirs, options.windowed,
               DisplayOptionsFor(options, headless), backend, sound) {
    if (sound) sound->SetSettings(options.sound);
}

OpenShow::~OpenShow() {
    // The sequencer's music clock, taken from sound->Music(), is cleared before the sound is
    // freed.
    gFxProcessor.SetMusicClock(nullptr);
    if (sound) sound->Free();
    sound.reset();
    startup.reset();
}

bool OpenShow::LoadMusic(const std::function<bool(const void* bytes, int32_t size)>& take) {
    std::string module = ReadShowModule();
    // sound must be non-null here. A refused module returns false before the music clock is set.
    if (!sound->LoadModule(module.data(), (int32_t)module.size())) return false;
    // Events placed on the music ask this module's clock.
    gFxProcessor.SetMusicClock(sound->Music());
    // When take refuses, the result is false but the music clock stays set.
    return !take || take(module.data(), (int32_t)module.size());
}
