#include "Base/ShowFiles.h"

#include <filesystem>
#include <system_error>

#include "Base/Platform/os.h"
#include "Base/System/File.h"
#include "Base/System/utils.h"

namespace fs = std::filesystem;

std::vector<std::string> ArchivePlaces(const std::string& programFolder, const std::string& name) {
    std::vector<std::string> places = {name};
    if (!programFolder.empty()) {
        fs::path folder = NativePath(programFolder);
        places.push_back(NativeName(folder / NativePath(name)));
        places.push_back(NativeName((folder / ".." / "share" / "lumora" / NativePath(name)).lexically_normal()));
    }
    return places;
}

std::string FindArchiveFrom(const std::string& given, const std::string& programFolder,
                            std::vector<std::string>* looked) {
    // A given name with a folder in it means that file; a bare one (the
    // second show's "orbit.bigfile") is looked for where the shipped
    // archives lie, so that it plays from any folder once installed.
    if (!given.empty() && NativePath(given).has_parent_path()) return given;
    std::error_code ec;
    std::vector<std::string> places = ArchivePlaces(programFolder, given.empty() ? kArchiveName : given);
    for (const std::string& place : places)
        if (fs::is_regular_file(NativePath(place), ec)) return place;
    // A given name found nowhere is opened as given, which names the fault.
    if (!given.empty()) return given;
    if (looked) *looked = places;
    return kArchiveName;
}

std::string FindArchive(const std::string& given, std::vector<std::string>* looked) {
    return FindArchiveFrom(given, ProgramFolder(), looked);
}

std::string FindArchiveOrFail(const std::string& given) {
    std::vector<std::string> looked;
    std::string name = FindArchive(given, &looked);
    if (!looked.empty()) {
        std::string places;
        for (const std::string& place : looked) places += "\n  " + place;
        std::string message = kFileNotFound;
        message.replace(message.find("%s"), 2, kArchiveName);
        FatalError("%s\nLooked in:%s", message.c_str(), places.c_str());
    }
    return name;
}
