// File access by name: every data file is opened through File, from the
// in-memory files first (the preview's edits), the open archives second and
// the disk (relative to the current directory) last.
// Callers do not learn which of the two they got, except that writing is
// refused for archive members.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The file layer's message for a file found nowhere; %s is the name.
constexpr const char kFileNotFound[] = "File not found or could not be opened: %s";

class File {
public:
    File() = default;
    // Closes a file still open: a fatal error that unwinds (see
    // SetFatalErrorHook) leaves no stream or buffer behind.
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens name. An in-memory file of that name (SetMemoryFile) comes
    // first, then the data folders placed before the archives (AddDataFolder).
    // Then each open archive, in the order they were opened, is asked
    // for a member of that name (case-insensitive; folders separated by '\');
    // the first that has one supplies it, unpacked whole into memory. Then each
    // other data folder (AddDataFolder), in the order they were added, by the same
    // rules as an archive member: the lower-cased name with '\' as the folder
    // separator, an empty file counting as absent. Otherwise
    // the disk: the name relative to the current directory with '\' turned into
    // '/', lower-cased when an archive was asked (then, on this case-sensitive
    // file system, the name as given). An absolute path ("/...") is opened on
    // disk as given. A file found nowhere (a folder does not count) is fatal:
    // "File not found or could not be opened: <name>" (kFileNotFound).
    void Open(const char* name);
    // Frees the member's memory or closes the disk file. Must be called once
    // reading is done; a second call does nothing.
    void Close();

    // Reads up to itemSize * itemCount bytes. 1 if anything was read (also when
    // fewer bytes were left than asked), 0 when nothing was left (the
    // destination is then untouched).
    int32_t Read(void* destination, int32_t itemSize, int32_t itemCount);
    // Disk files only; fatal for an archive member ("Writing in Bigfile not
    // supported!"). Returns the number of whole items written.
    int32_t Write(const void* source, int32_t itemSize, int32_t itemCount);
    // origin 0: from the start, 1: from the current position, 2: from the end.
    // Not clamped: a position outside the file makes the next Read return 0.
    void Seek(int32_t offset, int32_t origin);
    // Total size in bytes; the position is unchanged.
    int32_t Size();

private:
    FILE* stream = nullptr;           // the disk file, when memory is null
    unsigned char* memory = nullptr;  // an unpacked archive member (memory manager, owned)
    int64_t position = 0;             // read position in memory, in bytes from its start
    int32_t size = 0;                 // memory-backed files only
};

// Data folders: files are looked up in them as members of an archive are
// (File::Open), after the open archives and before the current folder. They
// let an author play the show from loose files instead of a packed archive.
// A folder placed before the archives lets the author's own files stand in
// for the archive's members while the archive still supplies the rest.
enum class FolderPlace { AfterArchives, BeforeArchives };
void AddDataFolder(const char* folder, FolderPlace place = FolderPlace::AfterArchives);
void ClearDataFolders();

// The form in which the show's files are named and compared: lower-cased
// (A-Z only), '\' between folders ('/' becomes '\'). "Intro/Velmor.MOD"
// gives "intro\velmor.mod". The in-memory files, the preview's edits and the
// studio's are kept under this form, so one file has one entry whatever the
// caller's spelling.
std::string MemberName(const std::string& name);

// In-memory files: the bytes stand for the file or archive member of that
// name (compared as MemberName gives it) before any archive, data
// folder or disk file is asked, until removed. The preview core keeps an
// author's unsaved edits and the last good script here. An empty one counts
// as an empty file, not as an absent one.
void SetMemoryFile(const char* name, const void* bytes, int32_t size);
void RemoveMemoryFile(const char* name);
void ClearMemoryFiles();

// Reads the whole file through File into a new memory-manager block with
// `before` zero bytes in front of the contents and `after` zero bytes behind
// them (the caller frees the block with MEM_FREE); *size gets the file's
// length. A file found nowhere is fatal, as in Open.
unsigned char* ReadWholeFile(const char* name, int32_t* size, int32_t before = 0, int32_t after = 0);
