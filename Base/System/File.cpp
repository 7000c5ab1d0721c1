#include "Base/System/File.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Base/System/bigfile.h"
#include "Base/System/utils.h"

namespace {
// Names and disk paths share one bound: "./" + name + NUL fits 1024 bytes.
constexpr size_t kPathSize = 1024;
constexpr size_t kMaxNameLength = kPathSize - 3;

// Data names are relative to the current directory, folders separated by '\';
// an absolute path (/... here, C:\... on Windows) can only come from the
// program itself (the archive beside the executable) and is used as given.
// name is at most kMaxNameLength long.
FILE* OpenOnDisk(const char* name) {
    char path[kPathSize];
    size_t length = strlen(name);
    if (name[0] == '/' || std::filesystem::path(name).is_absolute()) {
        memcpy(path, name, length + 1);
    } else {
        memcpy(path, "./", 2);
        for (size_t i = 0; i <= length; i++) path[2 + i] = name[i] == '\\' ? '/' : name[i];
    }
    FILE* stream = fopen(path, "rb");
    // The C library opens a folder for reading too, but it has no size and
    // no bytes: it counts as a file that cannot be opened.
    struct stat status;
    if (stream && (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode))) {
        fclose(stream);
        return nullptr;
    }
    return stream;
}

// The --data folders, searched in the order they were added (those placed
// before the archives first).
struct DataFolder {
    std::string path;
    FolderPlace place;
};
std::vector<DataFolder> gDataFolders;

// A data folder's file read whole, as an archive member would be: null when
// the folder has no regular file of that name or the file is empty.
// name is lower-cased already, folders separated by '\'.
unsigned char* ReadFromDataFolder(const std::string& folder, const char* name, int32_t* size) {
    std::string path = folder + "/";
    for (const char* c = name; *c; c++) path += *c == '\\' ? '/' : *c;
    FILE* stream = fopen(path.c_str(), "rb");
    if (!stream) return nullptr;
    struct stat status;
    unsigned char* bytes = nullptr;
    if (fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (status.st_size > INT32_MAX) FatalError("%s: too large to read (%lld bytes)", path.c_str(),
                                                   (long long)status.st_size);
        *size = (int32_t)status.st_size;
        bytes = static_cast<unsigned char*>(MEM_ALLOC(*size));
        if (fread(bytes, 1, (size_t)*size, stream) != (size_t)*size) {
            // Cut short while it was read (an editor saving over it): absent
            // for now, as an empty file is.
            MEM_FREE(bytes);
            bytes = nullptr;
        }
    }
    fclose(stream);
    return bytes;
}
// The in-memory files by their MemberName.
std::map<std::string, std::string> gMemoryFiles;
}  // namespace

std::string MemberName(const std::string& name) {
    std::string normal = name;
    for (char& c : normal) {
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c == '/') c = '\\';
    }
    return normal;
}

void SetMemoryFile(const char* name, const void* bytes, int32_t size) {
    gMemoryFiles[MemberName(name)].assign(static_cast<const char*>(bytes), size > 0 ? (size_t)size : 0);
}

void RemoveMemoryFile(const char* name) { gMemoryFiles.erase(MemberName(name)); }

void ClearMemoryFiles() { gMemoryFiles.clear(); }

void AddDataFolder(const char* folder, FolderPlace place) { gDataFolders.push_back(DataFolder{folder, place}); }

void ClearDataFolders() { gDataFolders.clear(); }

void File::Open(const char* name) {
    stream = nullptr;
    memory = nullptr;
    position = 0;
    size = 0;

    size_t length = strlen(name);
    if (length > kMaxNameLength) FatalError(kFileNotFound, name);

    if (!gMemoryFiles.empty()) {
        auto found = gMemoryFiles.find(MemberName(name));
        if (found != gMemoryFiles.end()) {
            size = (int32_t)found->second.size();
            memory = static_cast<unsigned char*>(MEM_ALLOC(size > 0 ? size : 1));
            if (size > 0) memcpy(memory, found->second.data(), (size_t)size);
            return;
        }
    }

    // The archives lower-case the name in place; from then on the file layer
    // goes on with that form, for the disk and in its message too.
    char lowered[kPathSize];
    memcpy(lowered, name, length + 1);
    bool askedArchive = false;
    auto fromFolders = [&](FolderPlace place) {
        for (const DataFolder& folder : gDataFolders) {
            if (folder.place != place) continue;
            if (!askedArchive)
                for (char* c = lowered; *c; c++)
                    if (*c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
            askedArchive = true;
            memory = ReadFromDataFolder(folder.path, lowered, &size);
            if (memory) return true;
        }
        return false;
    };
    if (fromFolders(FolderPlace::BeforeArchives)) return;
    for (Bigfile* archive = gOpenArchives.First(); archive; archive = gOpenArchives.Next()) {
        askedArchive = true;
        int32_t memberSize = archive->MemberSize(lowered);
        if (memberSize == 0) continue;
        memory = archive->ReadMember(lowered);
        size = memberSize;
        return;
    }
    if (fromFolders(FolderPlace::AfterArchives)) return;

    // Disk, with the lower-cased name when an archive was asked. The file
    // system is case-sensitive, so the name as given is tried second: an
    // archive's own path (reopened for every member) or a data file may have
    // capitals.
    const char* diskName = askedArchive ? lowered : name;
    stream = OpenOnDisk(diskName);
    if (!stream && strcmp(diskName, name) != 0) stream = OpenOnDisk(name);
    if (!stream) FatalError(kFileNotFound, diskName);
}

void File::Close() {
    if (memory) {
        MEM_FREE(memory);
        memory = nullptr;
    } else if (stream) {
        fclose(stream);
        stream = nullptr;
    }
}

int32_t File::Read(void* destination, int32_t itemSize, int32_t itemCount) {
    if (memory) {
        if (position < 0 || position >= size) return 0;
        int64_t wanted = (int64_t)itemSize * itemCount;
        int64_t left = size - position;
        int64_t n = wanted < 0 ? 0 : wanted < left ? wanted : left;
        if (n) memcpy(destination, memory + position, (size_t)n);
        position += n;
        return 1;
    }
    if (itemSize <= 0 || itemCount <= 0) return 0;
    return fread(destination, (size_t)itemSize, (size_t)itemCount, stream) > 0 ? 1 : 0;
}

int32_t File::Write(const void* source, int32_t itemSize, int32_t itemCount) {
    if (memory) FatalError("Writing in Bigfile not supported!");
    if (itemSize <= 0 || itemCount <= 0) return 0;
    return (int32_t)fwrite(source, (size_t)itemSize, (size_t)itemCount, stream);
}

void File::Seek(int32_t offset, int32_t origin) {
    if (memory) {
        if (origin == 0) position = offset;
        else if (origin == 1) position += offset;
        else if (origin == 2) position = (int64_t)size + offset;
        return;
    }
    fseek(stream, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
}

int32_t File::Size() {
    if (memory) return size;
    long here = ftell(stream);
    fseek(stream, 0, SEEK_END);
    long total = ftell(stream);
    fseek(stream, here, SEEK_SET);
    return (int32_t)total;
}

unsigned char* ReadWholeFile(const char* name, int32_t* size, int32_t before, int32_t after) {
    File file;
    file.Open(name);
    int32_t length = file.Size();
    if (length < 0) length = 0;
    int64_t total = (int64_t)before + length + after;
    if (total > INT32_MAX) FatalError("%s: too large to read (%d bytes)", name, length);
    unsigned char* bytes = static_cast<unsigned char*>(MEM_ALLOC(total > 0 ? total : 1));
    memset(bytes, 0, (size_t)total);
    if (length > 0) file.Read(bytes + before, 1, length);
    file.Close();
    *size = length;
    return bytes;
}
