// The display and the data: the first part of the start-up, which OpenShow
// (the whole start-up every entry takes) makes before the sound, the music
// and the script. In the order the services depend on each other: the
// display (frame size, mode, options, back end), the renderer device that
// registers with it (the frame buffer is one of its textures), the display's
// Init, the keyboard bound to its window, then the show's data: the archive,
// the --data folders, or both (then the folders are searched first). The destructor undoes it.
#pragma once

#include <string>
#include <vector>

#include "Base/System/bigfile.h"
#include "Base/System/display-backend.h"

class FlatRenderer;

// The archive a run opens: with --data folders only the given one (none, "",
// when none is given), else the given one or the default one found
// (FindArchiveOrFail).
std::string ShowArchiveName(const std::string& given, const std::vector<std::string>& dataDirs);

class ShowStartup {
public:
    // backend: the display's back end (the display owns it from here on).
    // archiveName: "" for none. dataDirs: the folders the show is read from
    // (a name that is not a folder is fatal); with an archive they come
    // before it (FolderPlace::BeforeArchives).
    ShowStartup(const std::string& archiveName, const std::vector<std::string>& dataDirs, bool windowed,
                const DisplayOptions& options, DisplayBackend* backend);
    // The renderer device only (the display keeps the frame-buffer texture),
    // then the archive is closed or the data folders are forgotten.
    ~ShowStartup();
    ShowStartup(const ShowStartup&) = delete;
    ShowStartup& operator=(const ShowStartup&) = delete;

    // The open archive; nullptr when the show is read from data folders only.
    Bigfile* Archive() { return withArchive ? &archive : nullptr; }
    const std::string& ArchiveName() const { return archiveName; }

private:
    std::string archiveName;  // the archive keeps a pointer to it
    FlatRenderer* renderer;
    Bigfile archive;
    bool withArchive;
    bool withFolders;
};
