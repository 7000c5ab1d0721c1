// The start-up: the one path every entry takes (the window, --headless,
// --export, --check, --watch and the browser). It makes the display and the
// show's data through ShowStartup (its first part), then the sound device,
// then the music and the script. An entry states only its back ends and
// options; the steps, their order and their messages are here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/CommandLine.h"
#include "Base/ShowStartup.h"

class Sound;

// What is wrong with a module the music player refuses (the fault names
// kModuleName as its file).
constexpr char kModuleRefused[] = "the music player refuses the module";

// The display options the command line asks for; headless: no window at all.
DisplayOptions DisplayOptionsFor(const ProgramOptions& options, bool headless);

// The show's files, each named here once: the music's bytes, the script's
// bytes, and the script loaded into the sequencer. A file found nowhere is
// fatal, as File::Open says.
std::string ReadShowModule();
std::string ReadShowScriptBytes();
void LoadShowScript();

class OpenShow {
public:
    // The display and the data as ShowStartup sets them up, then the sound
    // device: "Can't initialize device" (fatal) when it cannot be opened.
    // sound: owned from here; null for a run without music (--check).
    OpenShow(const std::string& archiveName, const std::vector<std::string>& dataDirs, bool windowed,
             const DisplayOptions& display, DisplayBackend* backend, Sound* sound);
    // The same from the command line: the archive it names (or the default
    // one) unless it gives --data folders.
    OpenShow(const ProgramOptions& options, bool headless, DisplayBackend* backend, Sound* sound);
    // The sound is freed, then the start-up undone.
    ~OpenShow();
    OpenShow(const OpenShow&) = delete;
    OpenShow& operator=(const OpenShow&) = delete;

    // Hands the music to the sound (rendered as the command line's sound
    // settings say) and, when given, to take as well; false when either
    // refuses it (a played run then ends quietly; --check and the preview
    // report kModuleRefused). The sequencer times events placed on the music
    // by this module's clock.
    bool LoadMusic(const std::function<bool(const void* bytes, int32_t size)>& take = nullptr);

    Sound* GetSound() { return sound.get(); }
    Bigfile* Archive() { return startup->Archive(); }
    const std::string& ArchiveName() const { return startup->ArchiveName(); }

private:
    std::unique_ptr<ShowStartup> startup;
    std::unique_ptr<Sound> sound;
};
