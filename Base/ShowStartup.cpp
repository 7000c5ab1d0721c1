/*
 * Sets up the display, its renderer device and the keyboard, then opens the archive and registers
 * the --data folders with the file layer; the destructor takes them down again. ShowArchiveName
 * chooses the archive name the constructor receives.
 */
#include "Base/ShowStartup.h"

#include <filesystem>
#include <system_error>

#include "Base/Platform/os.h"
#include "Base/ShowFiles.h"
#include "Base/System/File.h"
#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/effect.h"
#include "Base/System/input.h"
#include "Base/System/layer.h"
#include "Base/System/utils.h"

// With --data folders a missing archive is no error, so the given name, possibly empty, passes
// through without any search.
std::string ShowArchiveName(const std::string& given, const std::vector<std::string>& dataDirs) {
    return dataDirs.empty() ? FindArchiveOrFail(given) : given;
}

ShowStartup::ShowStartup(const std::string& archiveName, const std::vector<std::string>& dataDirs, bool windowed,
                         const DisplayOptions& options, DisplayBackend* backend)
    : archiveName(archiveName), withArchive(!archiveName.empty()), withFolders(!dataDirs.empty()) {
    gDisplay.SetResolution(kScreenWidth, kScreenHeight);
    gDisplay.SetWindowed(windowed);
    gDisplay.SetOptions(options);
    gDisplay.SetBackend(backend);
    renderer = new FlatRenderer();  // registers itself with the display
    gDisplay.Init();
    gKeyboard.Init(gDisplay.WindowHandle());
    // Opens through the member copy rather than the parameter, since the archive keeps that
    // pointer.
    if (withArchive) archive.Open(this->archiveName.c_str());
    // Beside an archive the folders hold the author's own files, which stand
    // in for the archive's members of the same name.
    FolderPlace place = withArchive ? FolderPlace::BeforeArchives : FolderPlace::AfterArchives;
    for (const std::string& folder : dataDirs) {
        std::error_code ec;
        // The error_code overload keeps a failed check from throwing; any failure counts as not a
        // folder.
        if (!std::filesystem::is_directory(NativePath(folder), ec))
            FatalError("Can't read the data folder %s: not a folder", folder.c_str());
        AddDataFolder(folder.c_str(), place);
    }
}

ShowStartup::~ShowStartup() {
    delete renderer;
    archive.Close();
    // Clears every registered data folder, including any added outside this object.
    if (withFolders) ClearDataFolders();
}
