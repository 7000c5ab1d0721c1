#include "Base/ShowFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FindArchive(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    if (fs::is_regular_file(kArchiveName, ec)) return kArchiveName;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / kArchiveName;
        if (fs::is_regular_file(beside, ec)) return beside.string();
    }
    return kArchiveName;
}
