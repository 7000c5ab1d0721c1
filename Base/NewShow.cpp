/*
 * Makes a new show folder holding the starter script, the archive's music and a README, then
 * prints a command to preview it. MakeNewShow refuses a path that is not a folder or is a
 * non-empty folder. It reads the music from the archive through ShippedModule and writes each file
 * through WriteWhole. If any write fails, it removes what it made before reporting. Each refusal
 * goes to stderr with the "lumora:" prefix and returns 1.
 */
#include "Base/NewShow.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Base/NewShowFiles.h"
#include "Base/Platform/os.h"
#include "Base/ShowFiles.h"
#include "Base/System/bigfile.h"
#include "Base/System/memory.h"

namespace fs = std::filesystem;

namespace {

int Refuse(const std::string& message) {
    fprintf(stderr, "lumora: %s\n", message.c_str());
    return 1;
}

// A path as a shell takes it back: as it is when plain, else in single quotes.
std::string ShellWord(const std::string& text) {
    // An empty text is never plain, so it comes out as ''.
    bool plain = !text.empty();
    for (char c : text)
        if (!(isalnum((unsigned char)c) || strchr("/._-+:,=@", c))) plain = false;
    if (plain) return text;
    std::string quoted = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s', and "my show" becomes 'my show'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Writes beside the target and renames, so a failure leaves no half file.
bool WriteWhole(const fs::path& path, const void* bytes, size_t size, std::string* error) {
    fs::path part = path;
    part += ".part";
    FILE* out = fopen(NativeName(part).c_str(), "wb");
    if (!out) {
        *error = NativeName(path) + ": can't create: " + strerror(errno);
        return false;
    }
    // A size of 0 skips fwrite and leaves an empty file. fclose runs even when fwrite failed, so
    // the handle is always closed.
    bool ok = (size == 0 || fwrite(bytes, 1, size, out) == size);
    ok = fclose(out) == 0 && ok;
    std::error_code ec;
    // The rename happens only after a complete write and close, so the target never holds a
    // partial file.
    if (ok) fs::rename(part, path, ec);
    if (!ok || ec) {
        fs::remove(part, ec);
        *error = NativeName(path) + ": can't write";
        return false;
    }
    return true;
}

// The module the shipped show plays, from the archive: empty when it has none.
std::string ShippedModule(const std::string& archiveName) {
    Bigfile archive;
    archive.Open(archiveName.c_str());  // a damaged archive is fatal, naming it
    char name[] = "intro\\velmor.mod";
    std::string module;
    // A member size of zero leaves the module empty, which MakeNewShow refuses.
    if (int32_t size = archive.MemberSize(name)) {
        unsigned char* bytes = archive.ReadMember(name);
        module.assign((const char*)bytes, (size_t)size);
        MEM_FREE(bytes);
    }
    archive.Close();
    return module;
}

}  // namespace

int MakeNewShow(const ProgramOptions& options) {
    std::error_code ec;
    fs::path folder = NativePath(options.newShow);
    bool existed = fs::exists(folder, ec);
    if (existed) {
        if (!fs::is_directory(folder, ec)) return Refuse(options.newShow + ": exists and is not a folder");
        if (!fs::is_empty(folder, ec))
            return Refuse(options.newShow + ": the folder is not empty; --new starts a show in a new or empty folder");
    }
    // The archive name is made absolute so the printed command works from any folder.
    std::string archiveName = NativeName(fs::absolute(NativePath(FindArchiveOrFail(options.archive)), ec));
    std::string module = ShippedModule(archiveName);
    if (module.empty()) return Refuse(archiveName + ": the archive has no music (" + kModuleName + ")");

    // This also makes the show folder itself when it did not exist.
    fs::create_directories(folder / "intro", ec);
    if (ec) return Refuse(options.newShow + ": can't create the folder: " + ec.message());
    std::string error;
    bool made = WriteWhole(folder / kScriptName, kNewShowScript.bytes, kNewShowScript.size, &error) &&
                WriteWhole(folder / "intro" / "velmor.mod", module.data(), module.size(), &error) &&
                WriteWhole(folder / "README", kNewShowReadme.bytes, kNewShowReadme.size, &error);
    if (!made) {
        // Nothing half made stays: the files, and the folder when it is ours.
        for (const fs::path& file : {folder / kScriptName, folder / "intro" / "velmor.mod", folder / "README"})
            fs::remove(file, ec);
        // fs::remove deletes a folder only when it is empty, so intro goes only once its files are
        // gone.
        fs::remove(folder / "intro", ec);
        // A folder that existed before was empty, and it is left as found.
        if (!existed) fs::remove(folder, ec);
        return Refuse(error);
    }

    std::string programFolder = ProgramFolder();
    // Without a known program folder, the command names bare lumora and leaves it to the shell's
    // path search.
    std::string program = programFolder.empty() ? "lumora" : NativeName(NativePath(programFolder) / "lumora");
    std::string data = NativeName(fs::absolute(folder, ec).lexically_normal());
    printf("A new show in %s: %s, intro/velmor.mod (the shipped music) and README.\n"
           "Preview it (it reloads at every save):\n"
           "  %s --watch --data %s --archive %s\n",
           options.newShow.c_str(), kScriptName, ShellWord(program).c_str(), ShellWord(data).c_str(),
           ShellWord(archiveName).c_str());
    return 0;
}
